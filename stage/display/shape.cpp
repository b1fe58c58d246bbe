/*
 * Computes bounds for vector paths, recognises the plain rectangle among them and builds rounded
 * ones. ShapePath::bounds() is the base of the rest: drawnBounds() cuts it by earlier clips,
 * solidRectOf() takes its rectangle from it, and roundedBox() stores it with the shape.
 */
#include "stage/display/shape.h"

#include <algorithm>

namespace stage {

Rect ShapePath::bounds() const {
  Rect r;
  // The first point replaces the empty rectangle; otherwise the origin would be counted in the
  // bounds of every path.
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
      // A cubic stays within the hull of its ends and controls, so counting the controls may give
      // too large a box but never cuts the curve.
      add(op.x1, op.y1);
      add(op.x2, op.y2);
    }
    add(op.x, op.y);
  }
  if (stroke) {
    // Half the stroke falls outside the outline: width 4 round a 10x10 box at the origin gives -2,
    // -2, 14, 14.
    double h = strokeWidth / 2;
    r = {r.x - h, r.y - h, r.w + 2 * h, r.h + 2 * h};
  }
  return r;
}

Rect drawnBounds(const std::vector<ShapePath>& paths) {
  Rect all;
  std::optional<Rect> clip;
  for (const ShapePath& p : paths) {
    Rect r = p.bounds();
    if (clip) r = r.intersected(*clip);
    if (!r.empty()) all = all.united(r);
    if (p.clipsRest) {
      // Copied without the stroke, as only the outline clips, not the half stroke width around it.
      ShapePath outline{.ops = p.ops, .fill = {}, .gradient = {}, .stroke = {}};
      Rect inside = outline.bounds();
      // Clips add up: a later one can only narrow the area. It is updated after this path was
      // counted, so a path is not cut by its own outline.
      clip = clip ? clip->intersected(inside) : inside;
    }
  }
  return all;
}

std::optional<SolidRect> solidRectOf(const ShapeData& data) {
  if (data.paths.size() != 1) return std::nullopt;
  const ShapePath& p = data.paths[0];
  if (!p.fill || p.fill->a != 255 || p.gradient || p.stroke || p.clipsRest) return std::nullopt;
  const std::vector<PathOp>& ops = p.ops;
  // The closing op is optional, so four or five ops can make a rectangle; the test below wraps
  // round to the first corner for the last side.
  size_t corners = ops.size() == 5 && ops[4].kind == PathOp::Close ? 4 : ops.size();
  if (corners != 4 || ops[0].kind != PathOp::Move) return std::nullopt;
  for (size_t i = 1; i < 4; ++i) {
    if (ops[i].kind != PathOp::Line) return std::nullopt;
  }
  // Each side upright: consecutive corners share x or y, alternately.
  for (bool xFirst : {true, false}) {
    bool upright = true;
    for (size_t i = 0; i < 4 && upright; ++i) {
      const PathOp &a = ops[i], &b = ops[(i + 1) % 4];
      upright = ((i % 2 == 0) == xFirst) ? a.y == b.y : a.x == b.x;
    }
    if (!upright) continue;
    Rect r = p.bounds();
    if (r.w <= 0 || r.h <= 0) return std::nullopt;
    return SolidRect{r, *p.fill};
  }
  return std::nullopt;
}

std::vector<PathOp> roundedRectOps(const Rect& b, double r) {
  double x = b.x, y = b.y, w = b.w, h = b.h;
  // Held to half the shorter side so that opposite corners cannot overlap: radius 8 on a 20x10 box
  // becomes 5. Zero or less gives sharp corners.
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
  // Taken before the path is moved away below. A 100x50 box with a stroke of 2 is stored as
  // 102x52.
  data->bounds = path.bounds();
  data->paths.push_back(std::move(path));
  return data;
}

}  // namespace stage
