#include "questions/text_range.h"

#include <cctype>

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
    if (!best || end - i > best->end - best->begin) best = ByteRange{i, end};
    i = end;
  }
  return best;
}

std::vector<ByteRange> spacesInParentheses(const std::string& text) {
  std::vector<ByteRange> runs;
  for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
    size_t end = text.find_first_not_of(' ', open + 1);
    if (end != std::string::npos && end > open + 1 && text[end] == ')')
      runs.push_back({open + 1, end});
  }
  return runs;
}

stage::TextAlign sideOfMarkBeside(const stage::TextBlock& block, ByteRange range) {
  stage::TextMeasurer* measurer = block.stage().textMeasurer();
  const std::string& text = block.text();
  auto isMark = [&](size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    return c < 0x80 && std::ispunct(c);
  };
  std::optional<ByteRange> mark;
  if (range.begin > 0 && isMark(range.begin - 1)) mark = ByteRange{range.begin - 1, range.begin};
  if (!mark && range.end < text.size() && isMark(range.end))
    mark = ByteRange{range.end, range.end + 1};
  if (!mark || !measurer) return stage::TextAlign::Center;
  auto at = measurer->rangeBounds(block, mark->begin, mark->end);
  auto gap = measurer->rangeBounds(block, range.begin, range.end);
  if (!at || !gap) return stage::TextAlign::Center;
  return at->centre().x < gap->centre().x ? stage::TextAlign::Left : stage::TextAlign::Right;
}

bool centreOnRange(stage::Node& node, const stage::TextBlock& block, ByteRange range,
                   stage::TextAlign side) {
  stage::TextMeasurer* measurer = block.stage().textMeasurer();
  if (!measurer) return false;
  std::optional<stage::Rect> box = measurer->rangeBounds(block, range.begin, range.end);
  stage::Rect own = node.stageBounds();
  if (!box || own.empty()) return false;
  stage::Rect gap = block.stageMatrix().map(*box);
  stage::Point target = gap.centre();
  stage::Point now = own.centre();
  if (side == stage::TextAlign::Left) target.x = gap.x + own.w / 2;
  if (side == stage::TextAlign::Right) target.x = gap.x + gap.w - own.w / 2;
  // The offset is found on the stage and applied in the units of the node's parent.
  stage::Matrix toParent =
      node.parent() ? node.parent()->stageMatrix().inverted() : stage::Matrix{};
  stage::Point from = toParent.apply(now), to = toParent.apply(target);
  node.setPosition(node.x() + to.x - from.x, node.y() + to.y - from.y);
  return true;
}

}  // namespace unit::questions
