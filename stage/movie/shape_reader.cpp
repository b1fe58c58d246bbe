#include "stage/movie/shape_reader.h"

#include <algorithm>
#include <cstdio>

#include "stage/movie/path_data.h"

namespace stage {

namespace {

std::optional<Gradient> readGradient(const std::string& body) {
  Gradient g;
  char a[16] = {}, b[16] = {};
  if (std::sscanf(body.c_str(), "%lf %lf %lf %lf %15s %15s", &g.x1, &g.y1, &g.x2, &g.y2, a, b) != 6)
    return std::nullopt;
  auto ca = parseColor(a), cb = parseColor(b);
  if (!ca || !cb) return std::nullopt;
  g.from = *ca, g.to = *cb;
  return g;
}

Result<ShapePath> readFigure(const XmlSource& src, const pugi::xml_node& c) {
  std::string tag = c.name();
  ShapePath p;
  std::set<std::string> attrs = {"fill", "stroke", "stroke-width", "clip"};
  auto need = [&](std::initializer_list<const char*> names) -> Result<std::vector<double>> {
    std::vector<double> v;
    for (auto* a : names) {
      attrs.insert(a);
      auto x = src.number(c, a, true);
      if (!x) return x.error();
      v.push_back(*x);
    }
    return v;
  };
  auto ellipseOps = [&](double cx, double cy, double rx, double ry) {
    double kx = rx * 0.5523, ky = ry * 0.5523;
    p.ops = {{PathOp::Move, 0, 0, 0, 0, cx + rx, cy},
             {PathOp::Curve, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry},
             {PathOp::Curve, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy},
             {PathOp::Curve, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry},
             {PathOp::Curve, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy},
             {PathOp::Close}};
  };
  bool open = false;
  if (tag == "rect") {
    auto v = need({"x", "y", "w", "h"});
    if (!v) return v.error();
    attrs.insert("r");
    auto r = src.number(c, "r", false, 0);
    if (!r) return r.error();
    p.ops = roundedRectOps({(*v)[0], (*v)[1], (*v)[2], (*v)[3]}, *r);
  } else if (tag == "circle") {
    auto v = need({"cx", "cy", "r"});
    if (!v) return v.error();
    ellipseOps((*v)[0], (*v)[1], (*v)[2], (*v)[2]);
  } else if (tag == "ellipse") {
    auto v = need({"cx", "cy", "rx", "ry"});
    if (!v) return v.error();
    ellipseOps((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
  } else if (tag == "line") {
    auto v = need({"x1", "y1", "x2", "y2"});
    if (!v) return v.error();
    p.ops = {{PathOp::Move, 0, 0, 0, 0, (*v)[0], (*v)[1]},
             {PathOp::Line, 0, 0, 0, 0, (*v)[2], (*v)[3]}};
    open = true;
  } else if (tag == "polygon") {
    attrs.insert("points");
    std::string pts = c.attribute("points").value();
    for (char& ch : pts)
      if (ch == ',') ch = ' ';
    auto ops = parsePathData("M " + pts + " Z");
    if (!ops || ops->size() < 4) return src.error(c, "points must hold at least three x,y pairs");
    p.ops = std::move(ops.value());
  } else if (tag == "path") {
    attrs.insert("d");
    auto ops = parsePathData(c.attribute("d").value());
    if (!ops) return src.error(c, ops.error().message);
    p.ops = std::move(ops.value());
  } else {
    return src.error(
        c, "a shape holds rect, circle, ellipse, line, polygon and path, not <" + tag + ">");
  }
  if (auto s = src.onlyAttributes(c, attrs); !s) return s.error();
  std::string fill = c.attribute("fill").value();
  if (fill.empty()) {
    if (!open) p.fill = Color{0, 0, 0, 255};
  } else if (fill.rfind("linear(", 0) == 0 && fill.back() == ')') {
    auto g = readGradient(fill.substr(7, fill.size() - 8));
    if (!g) return src.error(c, "fill " + fill + " must be linear(x1 y1 x2 y2 #from #to)");
    p.gradient = *g;
  } else if (fill != "none") {
    auto col = parseColor(fill);
    if (!col)
      return src.error(c, "fill must be a colour, none or linear(...), not \"" + fill + "\"");
    p.fill = *col;
  }
  std::string stroke = c.attribute("stroke").value();
  if (!stroke.empty() && stroke != "none") {
    auto col = parseColor(stroke);
    if (!col) return src.error(c, "stroke must be a colour or none, not \"" + stroke + "\"");
    p.stroke = *col;
  }
  auto sw = src.number(c, "stroke-width", false, 1);
  if (!sw) return sw.error();
  p.strokeWidth = *sw;
  auto clips = src.boolean(c, "clip", false);
  if (!clips) return clips.error();
  if (*clips && open) return src.error(c, "a <line> has no inside to clip to");
  p.clipsRest = *clips;
  if (open && !p.stroke) p.stroke = Color{0, 0, 0, 255};
  return p;
}

}  // namespace

Result<ShapeDef> readShape(const XmlSource& src, const pugi::xml_node& n) {
  auto data = std::make_shared<ShapeData>();
  for (pugi::xml_node c : n.children()) {
    if (c.type() != pugi::node_element) continue;
    auto path = readFigure(src, c);
    if (!path) return path.error();
    data->paths.push_back(std::move(path.value()));
  }
  data->bounds = drawnBounds(data->paths);
  return ShapeDef{data};
}

}  // namespace stage
