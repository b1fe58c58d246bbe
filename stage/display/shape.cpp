#include "stage/display/shape.h"

namespace stage {

Rect ShapePath::bounds() const {
  Rect r;
  bool first = true;
  auto add = [&](double x, double y) {
    Rect p{x, y, 0, 0};
    if (first) {
      r = p;
      first = false;
      return;
    }
    double l = std::min(r.x, x), t = std::min(r.y, y);
    double rr = std::max(r.x + r.w, x), b = std::max(r.y + r.h, y);
    r = {l, t, rr - l, b - t};
  };
  for (auto& op : ops) {
    if (op.kind == PathOp::Close) continue;
    if (op.kind == PathOp::Curve) {
      add(op.x1, op.y1);
      add(op.x2, op.y2);
    }
    add(op.x, op.y);
  }
  if (stroke) {
    double h = strokeWidth / 2;
    r = {r.x - h, r.y - h, r.w + 2 * h, r.h + 2 * h};
  }
  return r;
}

}  // namespace stage
