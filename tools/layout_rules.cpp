#include "tools/layout_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "stage/display/shape.h"
#include "stage/display/text_block.h"
#include "stage/driver/paths.h"

namespace tools {

namespace {

constexpr double kSlack = 0.5;      // touching edges and rounding are no overlap
constexpr double kLabelMargin = 4;  // a label touching its frame reads as cut by it

struct Leaf {
  const stage::Node* node;
  stage::Rect box;  // on the stage
};

void collect(const stage::Node& n, std::vector<Leaf>& leaves) {
  if (!n.visible()) return;
  if (stage::Rect own = n.contentBounds(); !own.empty()) {
    leaves.push_back({&n, n.stageMatrix().map(own)});
  }
  for (auto& c : n.children()) collect(*c, leaves);
}

std::string describe(const stage::Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f x %.1f)", r.x, r.y, r.w, r.h);
  return buf;
}

std::string kindOf(const stage::Node& n) {
  switch (n.kind()) {
    case stage::NodeKind::Text:
      return "text";
    case stage::NodeKind::Shape:
      return "shape";
    case stage::NodeKind::Picture:
      return "picture";
    default:
      return "object";
  }
}

// The outline as a polygon on the stage, its curves cut into short lines.
std::vector<stage::Point> outlineOf(const stage::ShapePath& path, const stage::Matrix& m,
                                    std::vector<size_t>* moves = nullptr) {
  std::vector<stage::Point> out;
  stage::Point at;
  for (const auto& op : path.ops) {
    // A move after the first draws nothing up to the point it moves to.
    if (moves && op.kind == stage::PathOp::Move && !out.empty()) moves->push_back(out.size());
    if (op.kind == stage::PathOp::Curve) {
      for (int i = 1; i <= 8; ++i) {
        double t = i / 8.0, u = 1 - t;
        out.push_back(m.apply(
            {u * u * u * at.x + 3 * u * u * t * op.x1 + 3 * u * t * t * op.x2 + t * t * t * op.x,
             u * u * u * at.y + 3 * u * u * t * op.y1 + 3 * u * t * t * op.y2 + t * t * t * op.y}));
      }
    } else if (op.kind != stage::PathOp::Close) {
      out.push_back(m.apply({op.x, op.y}));
    }
    if (op.kind != stage::PathOp::Close) at = {op.x, op.y};
  }
  return out;
}

// Inside or on the edge of a convex outline, whichever way it runs.
bool insideConvex(const std::vector<stage::Point>& poly, stage::Point p) {
  int sign = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    stage::Point a = poly[i], b = poly[(i + 1) % poly.size()];
    double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len == 0 || std::abs(cross) / len <= kSlack) continue;
    int s = cross > 0 ? 1 : -1;
    if (sign && s != sign) return false;
    sign = s;
  }
  return true;
}

bool rectInside(const std::vector<stage::Point>& frame, const stage::Rect& r) {
  for (stage::Point p : {stage::Point{r.x, r.y}, stage::Point{r.x + r.w, r.y},
                         stage::Point{r.x, r.y + r.h}, stage::Point{r.x + r.w, r.y + r.h}}) {
    if (!insideConvex(frame, p)) return false;
  }
  return true;
}

struct Stroke {
  std::vector<stage::Point> points;  // an open run of lines, closed ones end where they began
  std::vector<size_t> moves;         // points reached by a move: no line runs up to them
  double halfWidth;
  const stage::Shape* shape;
  bool closed;
  size_t order;  // in drawing order among the figure's paths
};

struct Cover {  // a filled path: what it hides of the lines drawn before it
  stage::Rect box;
  size_t order;
};

constexpr double kLeaderReach = 8;  // a line ending this near a label points at it

bool near(stage::Point p, const stage::Rect& r) {
  return p.x >= r.x - kLeaderReach && p.x <= r.x + r.w + kLeaderReach &&
         p.y >= r.y - kLeaderReach && p.y <= r.y + r.h + kLeaderReach;
}

// Does the line from a to b pass through r? Cut to r's sides one axis at a time.
bool crosses(stage::Point a, stage::Point b, const stage::Rect& r) {
  double t0 = 0, t1 = 1;
  double d[2] = {b.x - a.x, b.y - a.y}, lo[2] = {r.x - a.x, r.y - a.y},
         hi[2] = {r.x + r.w - a.x, r.y + r.h - a.y};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (lo[k] > 0 || hi[k] < 0) return false;
      continue;
    }
    double u = lo[k] / d[k], v = hi[k] / d[k];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

// Every stroked path the figure draws but its frame: the lines a label could be laid across.
std::vector<Stroke> strokesOf(const std::vector<Leaf>& leaves, const stage::Shape* first,
                              std::vector<Cover>& covers) {
  std::vector<Stroke> out;
  size_t order = 0;
  for (const Leaf& leaf : leaves) {
    auto* shape = dynamic_cast<const stage::Shape*>(leaf.node);
    if (!shape) continue;
    const auto& paths = shape->data().paths;
    for (size_t i = shape == first ? 1 : 0; i < paths.size(); ++i) {
      const auto& path = paths[i];
      ++order;
      if ((path.fill && path.fill->a == 255) || path.gradient) {
        covers.push_back({shape->stageMatrix().map(path.bounds()), order});
      }
      if (!path.stroke || path.stroke->a == 0 || path.strokeWidth <= 0) continue;
      bool closed = path.fill.has_value() ||
                    (!path.ops.empty() && path.ops.back().kind == stage::PathOp::Close);
      Stroke s{{}, {}, path.strokeWidth / 2, shape, closed, order};
      s.points = outlineOf(path, shape->stageMatrix(), &s.moves);
      if (closed && !s.points.empty()) s.points.push_back(s.points.front());
      out.push_back(std::move(s));
    }
  }
  return out;
}

void checkLabelsOffLines(const std::vector<Leaf>& leaves, const stage::Shape* first,
                         const InkOf& ink, std::vector<std::string>& problems) {
  std::vector<Cover> covers;
  std::vector<Stroke> strokes = strokesOf(leaves, first, covers);
  // A line under a plate or a disc drawn over it, the label on that, does not show there.
  auto hidden = [&](const Stroke& s, const stage::Rect& letters) {
    for (const Cover& c : covers) {
      if (c.order > s.order && c.box.intersected(letters) == letters) return true;
    }
    return false;
  };
  for (const Leaf& leaf : leaves) {
    auto* t = dynamic_cast<const stage::TextBlock*>(leaf.node);
    if (!t) continue;
    stage::Matrix m = t->stageMatrix();
    for (const stage::Rect& own : ink(*t)) {
      stage::Rect letters = m.map(own);
      const Stroke* hit = nullptr;
      for (const Stroke& s : strokes) {
        if (s.points.empty()) continue;
        // A leader may run up to the label it names.
        if (!s.closed && (near(s.points.front(), letters) || near(s.points.back(), letters))) {
          continue;
        }
        if (hidden(s, letters)) continue;
        stage::Rect r{letters.x - s.halfWidth, letters.y - s.halfWidth, letters.w + 2 * s.halfWidth,
                      letters.h + 2 * s.halfWidth};
        for (size_t i = 1; i < s.points.size() && !hit; ++i) {
          bool drawn = std::find(s.moves.begin(), s.moves.end(), i) == s.moves.end();
          if (drawn && crosses(s.points[i - 1], s.points[i], r)) hit = &s;
        }
        if (hit) break;
      }
      if (hit) {
        problems.push_back("text \"" + t->text() + "\" at " + stage::pathOf(*t) + " " +
                           describe(letters) + " lies across a line of the shape at " +
                           stage::pathOf(*hit->shape));
        break;
      }
    }
  }
}

void collectFigures(const stage::Node& n, std::vector<const stage::Node*>& out) {
  if (!n.visible()) return;
  if (n.name() == "figure") out.push_back(&n);
  for (auto& c : n.children()) collectFigures(*c, out);
}

void checkFigure(const stage::Node& figure, const InkOf& ink, std::vector<std::string>& problems) {
  const stage::Shape* first = nullptr;
  for (auto& c : figure.children()) {
    if ((first = dynamic_cast<const stage::Shape*>(c.get()))) break;
  }
  if (!first || first->data().paths.empty() || !first->data().paths[0].clipsRest) {
    problems.push_back("figure at " + stage::pathOf(figure) + " has no frame that clips it");
    return;
  }
  std::vector<stage::Point> frame = outlineOf(first->data().paths[0], first->stageMatrix());
  std::vector<Leaf> leaves;
  collect(figure, leaves);
  for (const Leaf& leaf : leaves) {
    if (auto* t = dynamic_cast<const stage::TextBlock*>(leaf.node)) {
      const stage::Rect& b = leaf.box;
      stage::Rect inset{b.x - kLabelMargin, b.y - kLabelMargin, b.w + 2 * kLabelMargin,
                        b.h + 2 * kLabelMargin};
      if (!rectInside(frame, inset)) {
        problems.push_back("text \"" + t->text() + "\" at " + stage::pathOf(*t) + " " +
                           describe(b) + " touches or leaves its figure's frame");
      }
      continue;
    }
    auto* shape = dynamic_cast<const stage::Shape*>(leaf.node);
    if (!shape || shape == first) continue;  // all the frame's shape draws is cut by it
    stage::Matrix m = shape->stageMatrix();
    for (const auto& path : shape->data().paths) {
      stage::Rect b = m.map(path.bounds());
      if (!rectInside(frame, b)) {
        problems.push_back("shape at " + stage::pathOf(*shape) + " draws " + describe(b) +
                           " outside its figure's frame");
        break;
      }
      if (path.clipsRest) break;  // what follows is cut by this outline, itself inside
    }
  }
  checkLabelsOffLines(leaves, first, ink, problems);
}

}  // namespace

std::vector<std::string> layoutProblems(const stage::Node& root, double stageWidth,
                                        double stageHeight, const InkOf& ink) {
  std::vector<Leaf> leaves;
  collect(root, leaves);
  std::vector<std::string> problems;
  for (const auto& leaf : leaves) {
    const auto& b = leaf.box;
    if (b.x < -kSlack || b.y < -kSlack || b.x + b.w > stageWidth + kSlack ||
        b.y + b.h > stageHeight + kSlack) {
      problems.push_back(kindOf(*leaf.node) + " at " + stage::pathOf(*leaf.node) + " " +
                         describe(b) + " reaches outside the stage");
    }
  }
  std::vector<const Leaf*> texts;
  for (const auto& leaf : leaves) {
    if (leaf.node->kind() == stage::NodeKind::Text) texts.push_back(&leaf);
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j) {
      stage::Rect both = texts[i]->box.intersected(texts[j]->box);
      if (both.w <= kSlack || both.h <= kSlack) continue;
      auto* a = static_cast<const stage::TextBlock*>(texts[i]->node);
      auto* b = static_cast<const stage::TextBlock*>(texts[j]->node);
      problems.push_back("texts \"" + a->text() + "\" at " + stage::pathOf(*a) + " and \"" +
                         b->text() + "\" at " + stage::pathOf(*b) + " overlap " + describe(both));
    }
  }
  std::vector<const stage::Node*> figures;
  collectFigures(root, figures);
  for (const auto* f : figures) checkFigure(*f, ink, problems);
  return problems;
}

}  // namespace tools
