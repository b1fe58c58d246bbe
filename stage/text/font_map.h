#pragma once
// The font map: which files make each face the movies name, and which faces stand in for the
// characters a face lacks.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "stage/core/result.h"

namespace stage {

struct FontFaceEntry {
  std::string regular, bold;          // file names in the application's fonts folder
  std::vector<std::string> fallback;  // face names, in the order they are tried
  std::string digits;  // a face that draws the digits 0-9 in place of this face's own, or none
};

struct FontMap {
  std::vector<std::string> files;  // every file the map declares
  std::map<std::string, FontFaceEntry> faces;
};

// `xml` is the map's text, `fileName` names it in errors. Every file a face names must be declared,
// and every fallback and digits face must be a face of the map.
Result<FontMap> parseFontMap(std::string_view xml, const std::string& fileName);

}  // namespace stage
