/*
 * Writes a font pack into one string and reads one back without copying its contents. Reading
 * steps from entry to entry by the stated sizes, so a body may hold any bytes, newlines included.
 * The views returned point into the caller's bytes, which must outlive them; only file names are
 * copied.
 */
#include "stage/text/font_pack.h"

#include <charconv>
#include <set>

namespace stage {

namespace {

constexpr std::string_view kMagic = "courseware-fontpack 1\n";

void putEntry(std::string& out, std::string_view name, std::string_view bytes) {
  // Three bytes "abc" named a.ttf become "3 a.ttf", a newline and abc; nothing follows the body,
  // so the next header starts right after it.
  out += std::to_string(bytes.size());
  out += ' ';
  out += name;
  out += '\n';
  out += bytes;
}

bool isPlainFileName(std::string_view n) {
  if (n.empty() || n[0] == '.') return false;
  for (char c : n) {
    bool fine = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '_' || c == '-' || c == '.';
    if (!fine) return false;
  }
  return true;
}

}  // namespace

std::string writeFontPack(const FontPack& pack) {
  std::string out(kMagic);
  putEntry(out, kFontPackMapName, pack.map);
  for (const auto& [name, bytes] : pack.files) putEntry(out, name, bytes);
  return out;
}

Result<FontPackView> readFontPack(std::string_view bytes, const std::string& name) {
  auto fail = [&](const std::string& why) { return Error{name, 0, "not a font pack: " + why}; };
  if (bytes.substr(0, kMagic.size()) != kMagic) return fail("it does not start with the pack line");
  FontPackView pack;
  std::set<std::string, std::less<>> seen;
  size_t at = kMagic.size();
  while (at < bytes.size()) {
    size_t eol = bytes.find('\n', at);
    if (eol == std::string_view::npos) return fail("an entry's header has no end");
    std::string_view header = bytes.substr(at, eol - at);
    auto notAHeader = [&] { return fail("an entry's header is not \"<size> <name>\""); };
    size_t space = header.find(' ');
    if (space == std::string_view::npos) return notAHeader();
    size_t size = 0;
    auto [end, err] = std::from_chars(header.data(), header.data() + space, size);
    // The number must end exactly at the space: "12x a.ttf" stops at the x and is refused, as is a
    // size with no digits or one too large for size_t.
    if (err != std::errc() || end != header.data() + space) return notAHeader();
    std::string_view entry = header.substr(space + 1);
    if (!isPlainFileName(entry))
      return fail("entry \"" + std::string(entry) + "\" is not a plain file name");
    if (!seen.insert(std::string(entry)).second)
      return fail("entry \"" + std::string(entry) + "\" is given twice");
    at = eol + 1;
    // Compared with what is left, since adding a huge size to the position could wrap round and
    // pass.
    if (size > bytes.size() - at) return fail("entry \"" + std::string(entry) + "\" is cut short");
    std::string_view body = bytes.substr(at, size);
    at += size;
    bool isMap = entry == kFontPackMapName;
    // The entry is already in `seen`, so a size of 1 means it is the first: another file in first
    // place, or the map in a later one, makes the two sides differ.
    if (isMap != (seen.size() == 1))
      return fail("the font map must be the first entry, and only it");
    if (isMap) {
      pack.map = body;
    } else {
      pack.files.emplace_back(std::string(entry), body);
    }
  }
  if (seen.empty()) return fail("it holds no font map");
  return pack;
}

}  // namespace stage
