#pragma once
// Rules for a laid-out page as shown: no two text blocks cover one another, nothing drawn reaches
// past the stage's edges, and a figure (a clip named "figure") keeps inside its frame: the first
// figure of its first shape, which clips the rest of that shape. Every fill and stroke not cut by
// that clip, and every label with a margin, must lie inside the frame's outline, rounded corners
// included. Checked on what is visible on the stage right now.
#include <string>
#include <vector>

#include "stage/display/node.h"

namespace tools {

// One line per problem, each naming the objects by their paths.
std::vector<std::string> layoutProblems(const stage::Node& root, double stageWidth,
                                        double stageHeight);

}  // namespace tools
