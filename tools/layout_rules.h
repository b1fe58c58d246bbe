#pragma once
// Rules for a laid-out page as shown: no two text blocks cover one another, nothing drawn reaches
// past the stage's edges, and a figure (a clip named "figure") keeps inside its frame: the first
// figure of its first shape, which clips the rest of that shape. Every fill and stroke not cut by
// that clip, and every label with a margin, must lie inside the frame's outline, rounded corners
// included. Within a figure no label's letters lie across a drawn line (a border, a river, an
// outline). Checked on what is visible on the stage right now.
#include <functional>
#include <string>
#include <vector>

#include "stage/display/node.h"
#include "stage/display/text_block.h"

namespace tools {

// Where a block's letters stand, line by line, in the block's own units.
using InkOf = std::function<std::vector<stage::Rect>(const stage::TextBlock&)>;

// One line per problem, each naming the objects by their paths.
std::vector<std::string> layoutProblems(const stage::Node& root, double stageWidth,
                                        double stageHeight, const InkOf& ink);

}  // namespace tools
