#pragma once
// How a leaf reaches the output under a matrix: filled as a solid rectangle, drawn as a figure at
// the output's size, or (neither) rasterized into a kept image. The walk and the rasterizing ahead
// decide alike.
#include <optional>

#include "stage/display/shape.h"

namespace stage {

bool isLeaf(const Node& n);
bool isIdentity(const Matrix& m);
bool axisAligned(const Matrix& m);
// A solid rectangle that lands on whole output pixels: filled, it gives the pixels its image would.
std::optional<SolidRect> solidOnOutput(const Node& leaf, const Matrix& m);
// A shape this large on the output, of a few plain figures, is drawn each time it is damaged
// instead of being kept as an image: filling a panel costs about what blending its image does.
bool drawnAsFigure(const Node& leaf, const Matrix& m);

}  // namespace stage
