#pragma once
#include <cmath>

namespace stage {

// Checked before a number read as a double becomes an int: a cast out of range is undefined, and
// processors answer it differently (x86 gives INT_MIN, ARM saturates).
inline bool isWholeNumberIn(double v, int lo, int hi) {
  return v >= lo && v <= hi && v == std::floor(v);
}

}  // namespace stage
