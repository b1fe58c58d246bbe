#pragma once
// Placing a node by where it shows on the stage: found on the stage, applied in the units of the
// node's parent, whatever the parent's scale or turn.
#include "stage/core/geometry.h"
#include "stage/display/node.h"

namespace stage {

// From stage units to those of the node's position (its parent's); the stage's own for a root.
Matrix parentFromStage(const Node& node);
// Moves the node so that the stage point `from`, where part of it shows now, shows at `to`.
void moveStagePoint(Node& node, Point from, Point to);

}  // namespace stage
