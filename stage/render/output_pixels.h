#pragma once
// How rectangles meet the output's pixels: the rules every part of the render room that lands a
// drawing on whole pixels, or allows for a filter past its edge, follows alike.
#include <cmath>

#include "stage/core/geometry.h"

namespace stage {

// The whole output pixels a rectangle touches.
inline Rect wholePixels(const Rect& r) {
  double x0 = std::floor(r.x), y0 = std::floor(r.y);
  return {x0, y0, std::ceil(r.x + r.w) - x0, std::ceil(r.y + r.h) - y0};
}

// The whole pixels local bounds cover at `scale`, from a pixel corner at the bounds' scaled origin:
// where a leaf's image is made, and where it lands at rest.
inline Rect wholePixelsAtScale(const Rect& b, double scale) {
  double left = std::floor(b.x * scale), top = std::floor(b.y * scale);
  return {left, top, std::ceil((b.x + b.w) * scale) - left, std::ceil((b.y + b.h) * scale) - top};
}

// Output pixels a resampled image may touch: its filter reaches a pixel past its edge.
inline Rect filterReach(const Rect& r) {
  return {r.x - 1, r.y - 1, r.w + 2, r.h + 2};
}

// The same scale across as down, turned by nothing, mirrored or not.
inline bool evenlyScaled(const Matrix& m) {
  return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9 && m.a != 0 && m.d != 0 &&
         std::abs(std::abs(m.a) - std::abs(m.d)) < 1e-9;
}

}  // namespace stage
