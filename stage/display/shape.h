#pragma once
// Vector drawing: filled and stroked paths, drawn by the renderer.
#include <memory>
#include <optional>
#include <vector>

#include "stage/core/color.h"
#include "stage/display/node.h"

namespace stage {

struct PathOp {
  enum Kind { Move, Line, Curve, Close } kind = Move;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;  // Curve: two controls then the end
};

struct Gradient {  // linear, from (x1,y1) in `from` to (x2,y2) in `to`
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Color from, to;
};

struct ShapePath {
  std::vector<PathOp> ops;
  std::optional<Color> fill;
  std::optional<Gradient> gradient;  // instead of a plain fill
  std::optional<Color> stroke;
  double strokeWidth = 1;
  bool clipsRest = false;  // the figures after it in its shape draw only inside its outline
  Rect bounds() const;
};

struct ShapeData {
  std::vector<ShapePath> paths;
  Rect bounds;  // what can show: half the stroke width included, what a clip cuts away not
};

// The bounds of what the paths draw, each cut to the outlines of the clips before it.
Rect drawnBounds(const std::vector<ShapePath>& paths);

// A shape that is one upright rectangle in one opaque colour, with no stroke: drawn as a plain
// fill, it needs no image of its own (a full-screen background is a whole output's worth of
// pixels).
struct SolidRect {
  Rect rect;
  Color color;
};
std::optional<SolidRect> solidRectOf(const ShapeData& data);

// A rectangle with corners rounded to radius r (none when r is 0).
std::vector<PathOp> roundedRectOps(const Rect& box, double r);
// One filled (and optionally stroked) rounded rectangle.
std::shared_ptr<const ShapeData> roundedBox(const Rect& box, double r, Color fill,
                                            std::optional<Color> stroke = std::nullopt,
                                            double strokeWidth = 1);

class Shape : public Node {
 public:
  Shape(NodeHost& host, std::shared_ptr<const ShapeData> data)
      : Node(host, NodeKind::Shape), data_(std::move(data)) {}
  const ShapeData& data() const { return *data_; }
  const std::shared_ptr<const ShapeData>& sharedData() const { return data_; }
  Rect contentBounds() const override { return data_->bounds; }

 private:
  std::shared_ptr<const ShapeData> data_;
};

}  // namespace stage
