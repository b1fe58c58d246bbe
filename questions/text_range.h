#pragma once
// Lays a node over a stretch of a text block as the text engine shows it, so that a picture or a
// blank stays where its gap is whatever words stand around it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "stage/display/text_block.h"

namespace unit::questions {

struct ByteRange {
  size_t begin = 0, end = 0;
};

// The longest run of spaces in the text (the first of equals); none when it has no space.
std::optional<ByteRange> longestSpaceRun(const std::string& text);
struct ShownBeside {
  stage::Rect box;  // in the block's units
  bool mark;        // a stop or a sign, not a letter
};
// What shows nearest the range on its right on the same line, where Arabic words read before it;
// none for a range that starts its line or a block that cannot be measured.
std::optional<ShownBeside> shownRightOf(const stage::TextBlock& block, ByteRange range);
// The runs of spaces that are all a pair of parentheses holds, in the order of the text.
std::vector<ByteRange> spacesInParentheses(const std::string& text);
// Moves `node` so that its bounds are centred on the box the range is shown in; false when the
// range shows nothing or the node has no drawing to centre. With `side` Left or Right, the node
// stands against that end of the box instead, `insetSpaces` of the range's spaces inside it,
// still centred from top to bottom.
bool centreOnRange(stage::Node& node, const stage::TextBlock& block, ByteRange range,
                   stage::TextAlign side = stage::TextAlign::Center, double insetSpaces = 0);

}  // namespace unit::questions
