/*
 * Turns the children of a shape element into drawable paths with fill, stroke and clip settings.
 * readShape takes the child elements in order and passes each to readFigure, which checks the
 * attributes against the schema, builds path operations for the tag and then settles the paint.
 * Polygons and paths go through parsePathData, while the other figures are built directly. One bad
 * figure fails the whole shape, and the bounds are worked out once all paths are in.
 */
#include "stage/movie/shape_reader.h"

#include <algorithm>
#include <cstdio>

#include "stage/movie/attributes.h"
#include "stage/movie/path_data.h"

namespace stage {

namespace {

std::optional<Gradient> readGradient(const std::string& body) {
  Gradient g;
  char a[16] = {}, b[16] = {};
  // Each width of 15 leaves room for the closing zero in a 16-character buffer. All six fields
  // must be read, or the gradient is refused.
  if (std::sscanf(body.c_str(), "%lf %lf %lf %lf %15s %15s", &g.x1, &g.y1, &g.x2, &g.y2, a, b) != 6)
    return std::nullopt;
  auto ca = parseColor(a), cb = parseColor(b);
  if (!ca || !cb) return std::nullopt;
  g.from = *ca, g.to = *cb;
  return g;
}

const schema::Element* figureTable(const std::string& tag) {
  if (tag == "rect") return &schema::kRect;
  if (tag == "circle") return &schema::kCircle;
  if (tag == "ellipse") return &schema::kEllipse;
  if (tag == "line") return &schema::kLine;
  if (tag == "polygon") return &schema::kPolygon;
  if (tag == "path") return &schema::kPath;
  return nullptr;
}

// Four cubics, one per quarter, start and end at the rightmost point. The controls lie 0.5523 of a
// radius along the tangents: with centre 0,0 and both radii 10, the first curve leaves 10,0
// towards 10,5.523.
std::vector<PathOp> ellipseOps(double cx, double cy, double rx, double ry) {
  double kx = rx * 0.5523, ky = ry * 0.5523;
  return {{PathOp::Move, 0, 0, 0, 0, cx + rx, cy},
          {PathOp::Curve, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry},
          {PathOp::Curve, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy},
          {PathOp::Curve, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry},
          {PathOp::Curve, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy},
          {PathOp::Close}};
}

Result<ShapePath> readFigure(const XmlSource& src, const pugi::xml_node& c) {
  std::string tag = c.name();
  const schema::Element* own = figureTable(tag);
  if (!own)
    return src.error(
        c, "a shape holds rect, circle, ellipse, line, polygon and path, not <" + tag + ">");
  // The shared figure table and the tag's own are checked together, so a figure may carry
  // attributes from either.
  auto a = Attributes::check(src, c, {&schema::kFigure, own});
  if (!a) return a.error();
  auto n = [&](const char* name) { return a->number(name); };
  ShapePath p;
  bool open = tag == "line";
  if (tag == "rect") {
    p.ops = roundedRectOps({n("x"), n("y"), n("w"), n("h")}, n("r"));
  } else if (tag == "circle") {
    p.ops = ellipseOps(n("cx"), n("cy"), n("r"), n("r"));
  } else if (tag == "ellipse") {
    p.ops = ellipseOps(n("cx"), n("cy"), n("rx"), n("ry"));
  } else if (tag == "line") {
    p.ops = {{PathOp::Move, 0, 0, 0, 0, n("x1"), n("y1")},
             {PathOp::Line, 0, 0, 0, 0, n("x2"), n("y2")}};
  } else if (tag == "polygon") {
    std::string pts = a->text("points");
    for (char& ch : pts)
      if (ch == ',') ch = ' ';
    // Pairs after the first repeat as lines, so three points give Move, Line, Line and Close, the
    // four operations required; two points give three and are refused.
    auto ops = parsePathData("M " + pts + " Z");
    if (!ops || ops->size() < 4) return src.error(c, "points must hold at least three x,y pairs");
    p.ops = std::move(ops.value());
  } else {
    auto ops = parsePathData(a->text("d"));
    // The parser's error knows no file or line, so its message alone is taken and src.error places
    // it at this element.
    if (!ops) return src.error(c, ops.error().message);
    p.ops = std::move(ops.value());
  }
  std::string fill = a->text("fill");
  if (fill.empty()) {
    if (!open) p.fill = Color{0, 0, 0, 255};
  } else if (fill.rfind("linear(", 0) == 0) {
    // Cuts the seven characters of `linear(` and the last one, hence size minus 8.
    auto g = readGradient(fill.substr(7, fill.size() - 8));
    if (!g) return src.error(c, "fill " + fill + " must be linear(x1 y1 x2 y2 #from #to)");
    p.gradient = *g;
  } else if (fill != "none") {
    p.fill = a->color("fill");
  }
  if (a->text("stroke") != "none") p.stroke = a->color("stroke");
  p.strokeWidth = n("stroke-width");
  p.clipsRest = a->boolean("clip");
  if (p.clipsRest && open) return src.error(c, "a <line> has no inside to clip to");
  // A line has no fill by default, so without a stroke it would not show; it gets opaque black.
  if (open && !p.stroke) p.stroke = Color{0, 0, 0, 255};
  return p;
}

}  // namespace

Result<ShapeDef> readShape(const XmlSource& src, const pugi::xml_node& n) {
  auto data = std::make_shared<ShapeData>();
  for (pugi::xml_node c : n.children()) {
    // Text and comments between the figures are passed over.
    if (c.type() != pugi::node_element) continue;
    auto path = readFigure(src, c);
    if (!path) return path.error();
    data->paths.push_back(std::move(path.value()));
  }
  // Has to follow the loop, since it measures the finished paths.
  data->bounds = drawnBounds(data->paths);
  return ShapeDef{data};
}

}  // namespace stage
