/*
 * Finds runs of spaces in a text and places nodes where a text block shows them. The two searches
 * look at bytes alone and return half-open ranges; shownRightOf and centreOnRange pass such a
 * range to the stage's text measurer, which answers in the block's units. With no measurer, or no
 * box for the range, nothing moves.
 */
#include "questions/text_range.h"

#include <cctype>

#include "stage/display/stage_point.h"
#include "stage/stage.h"

namespace unit::questions {

std::optional<ByteRange> longestSpaceRun(const std::string& text) {
  std::optional<ByteRange> best;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != ' ') {
      ++i;
      continue;
    }
    size_t end = text.find_first_not_of(' ', i);
    if (end == std::string::npos) end = text.size();
    // Only a strictly longer run replaces the best: "a  b  c" keeps {1, 3} over {4, 6}.
    if (!best || end - i > best->end - best->begin) best = ByteRange{i, end};
    i = end;
  }
  return best;
}

std::vector<ByteRange> spacesInParentheses(const std::string& text) {
  std::vector<ByteRange> runs;
  for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
    size_t end = text.find_first_not_of(' ', open + 1);
    // "(  )" gives {1, 3}; "()" and "( a )" give nothing.
    if (end != std::string::npos && end > open + 1 && text[end] == ')')
      runs.push_back({open + 1, end});
  }
  return runs;
}

std::optional<ShownBeside> shownRightOf(const stage::TextBlock& block, ByteRange range) {
  stage::TextMeasurer* measurer = block.stage().textMeasurer();
  auto gap = measurer ? measurer->rangeBounds(block, range.begin, range.end) : std::nullopt;
  if (!gap) return std::nullopt;
  const std::string& text = block.text();
  std::optional<ShownBeside> nearest;
  for (size_t from = 0; from < text.size();) {
    // Takes in UTF-8 continuation bytes (10xxxxxx), so a character is never measured in part.
    size_t to = from + 1;
    while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
    auto c = static_cast<unsigned char>(text[from]);
    auto at = c == ' ' || c == '\n' ? std::nullopt : measurer->rangeBounds(block, from, to);
    from = to;
    if (!at || at->y + at->h <= gap->y || at->y >= gap->y + gap->h) continue;  // another line
    // A box may overlap the gap's right edge by half a unit and still count as beside it.
    if (at->x >= gap->x + gap->w - 0.5 && (!nearest || at->x < nearest->box.x))
      nearest = ShownBeside{*at, c < 0x80 && std::ispunct(c)};
  }
  return nearest;
}

bool centreOnRange(stage::Node& node, const stage::TextBlock& block, ByteRange range,
                   stage::TextAlign side, double insetSpaces) {
  stage::TextMeasurer* measurer = block.stage().textMeasurer();
  if (!measurer) return false;
  std::optional<stage::Rect> box = measurer->rangeBounds(block, range.begin, range.end);
  stage::Rect own = node.stageBounds();
  if (!box || own.empty()) return false;
  // The node's bounds are in stage units, so the box is mapped to them before the two are
  // compared.
  stage::Rect gap = block.stageMatrix().map(*box);
  stage::Point target = gap.centre();
  stage::Point now = own.centre();
  // One space's share of the gap: 60 wide over 6 spaces gives 10 for each space of inset.
  double inset = gap.w / static_cast<double>(range.end - range.begin) * insetSpaces;
  if (side == stage::TextAlign::Left) target.x = gap.x + inset + own.w / 2;
  if (side == stage::TextAlign::Right) target.x = gap.x + gap.w - inset - own.w / 2;
  stage::moveStagePoint(node, now, target);
  return true;
}

}  // namespace unit::questions
