/*
 * Sorts leaves by how they can reach the output under a given matrix. The two tests below accept
 * shapes alone: one wants a solid rectangle whose mapped edges fall on whole pixels, the other a
 * large mapped area made of few paths.
 */
#include "stage/render/leaf_forms.h"

#include <cmath>

namespace stage {

namespace {

constexpr double kFigureArea = 256 * 1024;
constexpr size_t kFigurePaths = 8;

}  // namespace

bool isLeaf(const Node& n) {
  return n.kind() == NodeKind::Text || n.kind() == NodeKind::Shape || n.kind() == NodeKind::Picture;
}

bool isIdentity(const Matrix& m) {
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == 0 && m.ty == 0;
}

bool axisAligned(const Matrix& m) {
  return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9 && m.a > 0 && m.d > 0;
}

std::optional<SolidRect> solidOnOutput(const Node& leaf, const Matrix& m) {
  if (leaf.kind() != NodeKind::Shape || !axisAligned(m)) return std::nullopt;
  std::optional<SolidRect> solid = solidRectOf(static_cast<const Shape&>(leaf).data());
  if (!solid) return std::nullopt;
  Rect r = m.map(solid->rect);
  auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
  // Edges are tested, not the size: x 10.5 with width 20 has a whole width, but its edges at 10.5
  // and 30.5 would need blended pixels.
  if (!whole(r.x) || !whole(r.y) || !whole(r.x + r.w) || !whole(r.y + r.h)) return std::nullopt;
  double x = std::round(r.x), y = std::round(r.y);
  return SolidRect{{x, y, std::round(r.x + r.w) - x, std::round(r.y + r.h) - y}, solid->color};
}

bool drawnAsFigure(const Node& leaf, const Matrix& m) {
  if (leaf.kind() != NodeKind::Shape) return false;
  const ShapeData& data = static_cast<const Shape&>(leaf).data();
  if (data.paths.size() > kFigurePaths) return false;
  for (const ShapePath& p : data.paths) {
    // One clipping path is enough to refuse the shape, whatever its area.
    if (p.clipsRest) return false;
  }
  Rect r = m.map(data.bounds);
  return r.w * r.h >= kFigureArea;
}

}  // namespace stage
