/*
 * Turns a font map's XML into a FontMap, refusing the whole map at the first thing wrong. Files
 * are read first, since a face may name only declared ones. References between faces wait until
 * every face is in, so a face may fall back on one written later.
 */
#include "stage/text/font_map.h"

#include <algorithm>
#include <pugixml.hpp>
#include <set>

#include "stage/core/xml_source.h"

namespace stage {

namespace {

// The name becomes a path inside the fonts folder.
bool isPlainFileName(const std::string& name) {
  // Refusing a leading dot rules out "." and "..", and as no slash is allowed either, the name
  // stays a single path component.
  if (name.empty() || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

}  // namespace

Result<FontMap> parseFontMap(std::string_view xml, const std::string& fileName) {
  pugi::xml_document doc;
  XmlSource src(fileName, std::string(xml));
  if (auto parsed = src.parse(doc); !parsed) return parsed.error();
  pugi::xml_node root = doc.child("fontmap");
  if (!root) return Error{fileName, 0, "the root element must be <fontmap>"};
  auto fail = [&](const pugi::xml_node& at, std::string message) -> Result<FontMap> {
    return src.error(at, std::move(message));
  };

  FontMap map;
  std::set<std::string> declared;
  for (pugi::xml_node file : root.children("file")) {
    std::string name = file.attribute("name").as_string();
    if (!isPlainFileName(name)) return fail(file, "file name \"" + name + "\" is not a plain name");
    if (!declared.insert(name).second) return fail(file, "file " + name + " is declared twice");
    map.files.push_back(name);
  }
  std::vector<std::pair<pugi::xml_node, std::string>>
      fallbacks;  // checked once all faces are known
  for (pugi::xml_node face : root.children("face")) {
    std::string name = face.attribute("name").as_string();
    if (name.empty()) return fail(face, "a <face> has no name");
    FontFaceEntry entry;
    entry.regular = face.attribute("regular").as_string();
    // Without a bold attribute the regular file serves both weights. The regular one cannot be
    // left out: an empty name is never among the declared files.
    entry.bold = face.attribute("bold").as_string(entry.regular.c_str());
    for (const std::string* file : {&entry.regular, &entry.bold}) {
      if (!declared.count(*file))
        return fail(face, "face \"" + name + "\" names the undeclared file \"" + *file + "\"");
    }
    for (pugi::xml_node fb : face.children("fallback")) {
      entry.fallback.push_back(fb.attribute("face").as_string());
      // The element is kept with the name so that an error found later still points at the place
      // that named the face.
      fallbacks.emplace_back(fb, entry.fallback.back());
    }
    entry.digits = face.attribute("digits").as_string();
    if (!entry.digits.empty()) fallbacks.emplace_back(face, entry.digits);
    if (!map.faces.emplace(name, std::move(entry)).second)
      return fail(face, "face \"" + name + "\" is declared twice");
  }
  for (const auto& [node, face] : fallbacks) {
    // FontSet::chainFaces() looks these names up with at(), which would throw for an unknown one.
    // It goes one level deep, so faces that name each other do not loop.
    if (!map.faces.count(face))
      return fail(node, "face \"" + face +
                            "\", named as a fallback or for digits, is not in "
                            "the font map");
  }
  return map;
}

}  // namespace stage
