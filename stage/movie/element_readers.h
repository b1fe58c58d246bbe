#pragma once
// Readers of the elements that hold no other symbols: a text block, a picture, a keyframe, a
// <set> override and a setting. Each names the file and line of what is wrong.
#include <pugixml.hpp>

#include <map>
#include <string>

#include "stage/core/files.h"
#include "stage/core/result.h"
#include "stage/movie/attributes.h"
#include "stage/movie/movie.h"
#include "stage/core/xml_source.h"

namespace stage {

// `a` are the element's attributes, checked by the caller with those it has as a symbol.
Result<TextDef> readText(const XmlSource& src, const pugi::xml_node& n, const Attributes& a);
// The picture's file is read here and checked from its header before anything decodes it; its
// pixels count towards the movie's.
Result<PictureDef> readPicture(const XmlSource& src, const pugi::xml_node& n, const Attributes& a,
                               const Files& files, Movie& movie);
Result<Keyframe> readKey(const XmlSource& src, const pugi::xml_node& n);
Result<Override> readOverride(const XmlSource& src, const pugi::xml_node& n);
// The value is the attribute, or the element's text for a long one (a whole XML document).
Status readSetting(const XmlSource& src, const pugi::xml_node& c,
                   std::map<std::string, std::string>& settings);

}  // namespace stage
