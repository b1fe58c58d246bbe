/*
 * Checks the line breaks that layout chose for a text against the text itself. lineProblems()
 * first finds the byte where each line starts, then looks at each pair of neighbouring lines: the
 * width of the upper one if the text is justified, and the words on both sides of the break. Words
 * are cut out as views into the caller's string, so offsets are UTF-8 bytes throughout.
 */
#include "tools/check/line_rules.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "stage/core/utf8.h"

namespace check {

namespace {

constexpr double kSlack = 0.5;  // rounding of glyph advances

// Units the unit's texts write after a number.
constexpr std::string_view kUnits[] = {
    "مليار", "مليون", "ألف",  "آلاف",  "كم",   "كيلومتر", "كيلومترا", "كيلومترات", "متر", "مترا",
    "أمتار", "م",     "م³",   "م٣",    "كم²",  "كم٢",     "سم",       "مم",        "كجم", "جم",
    "طن",    "لتر",   "درجة", "درجات", "فدان", "%",       "٪",        "km",        "kg",  "m",
};

bool isDigit(uint32_t c) {
  return (c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

// Needs at least one digit and otherwise allows only separators: "1,250.5" passes, while ","
// alone, "-5" and an empty word do not.
bool isNumber(std::string_view word) {
  stage::CodePoints cps = stage::decodeUtf8(word);
  bool digit = false;
  for (uint32_t c : cps.chars) {
    if (isDigit(c)) {
      digit = true;
    } else if (c != '.' && c != ',' && c != 0x066B && c != 0x066C) {
      return false;
    }
  }
  return digit;
}

bool isUnit(std::string_view word) {
  // Punctuation that follows the unit: "كم." or "كم،".
  for (std::string_view tail : {".", ":", ")", "،", "؛"}) {
    // The size test keeps a word that is only a mark from becoming empty. Marks are tried in list
    // order, so "km)." loses the full stop, then the bracket.
    if (word.size() > tail.size() && word.substr(word.size() - tail.size()) == tail)
      word.remove_suffix(tail.size());
  }
  return std::find(std::begin(kUnits), std::end(kUnits), word) != std::end(kUnits);
}

std::string_view trimSpaces(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

}  // namespace

std::vector<std::string> lineProblems(const std::string& text, bool justified, double boxWidth,
                                      const std::vector<stage::TextLine>& lines) {
  std::vector<std::string> out;
  // Where each line starts in the text: its first char in reading order.
  std::vector<size_t> starts;
  for (const stage::TextLine& line : lines) {
    size_t first = text.size();
    // Takes the smallest offset because clusters need not be stored in reading order; a line
    // without clusters keeps the text's end as its start.
    for (const auto& c : line.clusters) first = std::min(first, c.byteOffset);
    starts.push_back(first);
  }
  for (size_t l = 0; l + 1 < lines.size(); ++l) {
    // A line that ends its paragraph may be short. The comparison of starts also keeps the length
    // passed to substr below from wrapping under zero.
    if (lines[l].endsParagraph || starts[l] >= starts[l + 1]) continue;
    if (justified && lines[l].width < boxWidth - kSlack) {
      out.push_back("justified, but its line " + std::to_string(l + 1) + " is " +
                    std::to_string(int(lines[l].width)) + " wide in a box of " +
                    std::to_string(int(boxWidth)) +
                    ": it has nothing to lengthen (no word space, no join for kashida)");
    }
    std::string_view before = trimSpaces(
                         std::string_view(text).substr(starts[l], starts[l + 1] - starts[l])),
                     after = trimSpaces(std::string_view(text).substr(starts[l + 1]));
    // With no space found, npos + 1 is 0 and the whole line is the word. "a length of 12" followed
    // by "km." gives "12" and "km.".
    std::string_view number = before.substr(before.find_last_of(" \t") + 1);
    std::string_view unit = after.substr(0, after.find_first_of(" \t\n"));
    if (isNumber(number) && isUnit(unit)) {
      out.push_back("broken between \"" + std::string(number) + "\" and its unit \"" +
                    std::string(unit) +
                    "\": join them with a no-break space (U+00A0, &#160;) in place of the space");
    }
  }
  return out;
}

}  // namespace check
