#pragma once
// Rules for a laid-out page as shown: no two text blocks cover one another, and nothing drawn
// reaches past the stage's edges. Checked on what is visible on the stage right now.
#include <string>
#include <vector>

#include "stage/display/node.h"

namespace tools {

// One line per problem, each naming the objects by their paths.
std::vector<std::string> layoutProblems(const stage::Node& root, double stageWidth,
                                        double stageHeight);

}  // namespace tools
