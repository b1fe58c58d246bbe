#pragma once
// A font pack: the font map of some faces and the font files they draw with, in one file that is
// read from memory. Layout: the line "courseware-fontpack 1", then entries, each a line
// "<size> <name>" followed by exactly <size> bytes; the first entry is "fontmap.xml".
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stage/core/result.h"

namespace stage {

struct FontPack {
  std::string map;                                         // the font map's XML
  std::vector<std::pair<std::string, std::string>> files;  // file name, bytes
};

// A pack as read: its entries are parts of the pack's bytes, not copies.
struct FontPackView {
  std::string_view map;
  std::vector<std::pair<std::string, std::string_view>> files;
};

inline constexpr std::string_view kFontPackMapName = "fontmap.xml";

std::string writeFontPack(const FontPack& pack);
// `name` names the pack in errors. Entry names must be plain file names, each given once.
Result<FontPackView> readFontPack(std::string_view bytes, const std::string& name);

}  // namespace stage
