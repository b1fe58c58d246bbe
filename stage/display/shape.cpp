#include "stage/display/shape.h"

#include <algorithm>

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

std::vector<PathOp> roundedRectOps(const Rect& b, double r) {
  double x = b.x, y = b.y, w = b.w, h = b.h;
  r = std::min({r, w / 2, h / 2});
  if (r <= 0) {
    return {{PathOp::Move, 0, 0, 0, 0, x, y},
            {PathOp::Line, 0, 0, 0, 0, x + w, y},
            {PathOp::Line, 0, 0, 0, 0, x + w, y + h},
            {PathOp::Line, 0, 0, 0, 0, x, y + h},
            {PathOp::Close}};
  }
  double k = r * 0.5523;  // the cubic that follows a quarter circle
  return {{PathOp::Move, 0, 0, 0, 0, x + r, y},
          {PathOp::Line, 0, 0, 0, 0, x + w - r, y},
          {PathOp::Curve, x + w - r + k, y, x + w, y + r - k, x + w, y + r},
          {PathOp::Line, 0, 0, 0, 0, x + w, y + h - r},
          {PathOp::Curve, x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h},
          {PathOp::Line, 0, 0, 0, 0, x + r, y + h},
          {PathOp::Curve, x + r - k, y + h, x, y + h - r + k, x, y + h - r},
          {PathOp::Line, 0, 0, 0, 0, x, y + r},
          {PathOp::Curve, x, y + r - k, x + r - k, y, x + r, y},
          {PathOp::Close}};
}

std::shared_ptr<const ShapeData> roundedBox(const Rect& box, double r, Color fill,
                                            std::optional<Color> stroke, double strokeWidth) {
  auto data = std::make_shared<ShapeData>();
  ShapePath path;
  path.ops = roundedRectOps(box, r);
  path.fill = fill;
  path.stroke = stroke;
  path.strokeWidth = strokeWidth;
  data->bounds = path.bounds();
  data->paths.push_back(std::move(path));
  return data;
}

}  // namespace stage
