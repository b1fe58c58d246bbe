#pragma once
// SVG-style path data ("M 0 0 L 10 0 Z"): M L H V C Q Z and their relative forms.
#include <string>
#include <vector>

#include "stage/core/result.h"
#include "stage/display/shape.h"

namespace stage {

// On failure the error's message says what is wrong; the caller adds file and line.
Result<std::vector<PathOp>> parsePathData(const std::string& d);

}  // namespace stage
