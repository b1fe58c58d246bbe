#pragma once
// Object paths: instance names from the root joined by '/'; an unnamed object is "#N", its index
// among its parent's children. "*" matches one level, "**" any number (none included), and
// "@Symbol" an object made from that symbol.
#include <string>

#include "stage/display/node.h"

namespace stage {

std::string pathOf(const Node& node);
// The first match in display order among the objects on the stage, or null.
Node* findPath(Node& root, const std::string& path);

}  // namespace stage
