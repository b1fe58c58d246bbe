/*
 * Takes both stage points into the parent's units and adds their difference to the node's
 * position, so the parent's own offset cancels out.
 */
#include "stage/display/stage_point.h"

namespace stage {

Matrix parentFromStage(const Node& node) {
  return node.parent() ? node.parent()->stageMatrix().inverted() : Matrix{};
}

void moveStagePoint(Node& node, Point from, Point to) {
  Matrix toParent = parentFromStage(node);
  Point a = toParent.apply(from), b = toParent.apply(to);
  node.setPosition(node.x() + b.x - a.x, node.y() + b.y - a.y);
}

}  // namespace stage
