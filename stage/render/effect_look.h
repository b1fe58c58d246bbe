#pragma once
// How a running transition effect looks at one moment: what it does to the node's drawing.
#include <vector>

#include "stage/core/geometry.h"
#include "stage/display/effect.h"

namespace stage {

struct EffectLook {
  Matrix transform;        // local, applied inside the node's own matrix
  double alpha = 1;        // multiplies the node's opacity
  bool clipped = false;    // draw only inside `clip`
  std::vector<Rect> clip;  // local units; empty with `clipped`: nothing shows yet
  double burst = 0;        // opacity of a white burst over the area
};

EffectLook effectLook(const RunningEffect& effect, double nowMs);

}  // namespace stage
