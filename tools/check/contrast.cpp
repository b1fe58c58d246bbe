/*
 * Finds texts that stand out too little from what is drawn under them, working from the geometry
 * of the display tree instead of rendered pixels. One Scan walks the tree parent first and keeps a
 * growing list of the fills and pictures met so far. A text is judged when the walk reaches it, so
 * only what came earlier can count as beneath it. Sample points on its lines are looked up in that
 * list, newest entry first, and the lowest ratio found decides. The list points into the tree,
 * which must stay unchanged during a scan.
 */
#include "tools/check/contrast.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <optional>

#include "stage/display/picture.h"
#include "stage/display/shape.h"
#include "stage/display/text_block.h"
#include "stage/driver/paths.h"
#include "stage/render/leaf_raster.h"

namespace check {

namespace {

// Undoes the sRGB curve of each channel before weighting; the weights add up to 1, so black gives
// 0 and white gives 1.
double luminance(stage::Color c) {
  auto channel = [](uint8_t v) {
    double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// Treats the colour below as opaque and rounds to the nearest step: black at alpha 0.5 over white
// gives 127.5, stored as 128.
stage::Color over(stage::Color top, double alpha, stage::Color below) {
  auto mix = [&](uint8_t t, uint8_t b) {
    return static_cast<uint8_t>(std::lround(alpha * t + (1 - alpha) * b));
  };
  return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 255};
}

std::string hex(stage::Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

// Something drawn that a text may stand on; no colour when it is not one plain colour.
struct Surface {
  const stage::Node* node;
  const stage::ShapePath* path;  // none for a picture
  const stage::ShapePath* clip;  // the figure of its shape that clips it, if any
  std::optional<stage::Color> colour;
};

class Scan {
 public:
  Scan(stage::TextEngine& text, const std::string& where)
      : text_(text),
        where_(where),
        surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)),
        cr_(cairo_create(surface_.get())) {}

  void walk(const stage::Node& n) {
    // Returning here leaves out the children too, so nothing under a hidden node is judged or
    // counts as a surface.
    if (!n.visible() || n.stageAlpha() <= 0) return;
    if (auto* shape = dynamic_cast<const stage::Shape*>(&n)) addShape(*shape);
    if (dynamic_cast<const stage::Picture*>(&n)) surfaces_.push_back({&n, nullptr, nullptr, {}});
    if (auto* t = dynamic_cast<const stage::TextBlock*>(&n)) judge(*t);
    for (const auto& c : n.children()) walk(*c);
  }

  std::vector<std::string> problems;

 private:
  void addShape(const stage::Shape& shape) {
    bool opaque = shape.stageAlpha() >= 1;
    const stage::ShapePath* clip = nullptr;
    for (const auto& p : shape.data().paths) {
      if (p.fill || p.gradient) {
        std::optional<stage::Color> plain;
        if (p.fill && p.fill->a == 255 && opaque) plain = *p.fill;
        surfaces_.push_back({&shape, &p, clip, plain});
      }
      // Set after the push, so a clipping path limits the paths after it but not itself; a later
      // one replaces it.
      if (p.clipsRest) clip = &p;
    }
  }

  bool inside(const stage::ShapePath& path, stage::Point local) {
    stage::addPath(cr_.get(), path.ops);
    bool in = cairo_in_fill(cr_.get(), local.x, local.y);
    // The context keeps its path between calls; left there, this outline would be added to the
    // next one tested.
    cairo_new_path(cr_.get());
    return in;
  }

  // The topmost surface under a stage point; nothing when none lies there.
  const Surface* beneath(stage::Point p) {
    for (auto it = surfaces_.rbegin(); it != surfaces_.rend(); ++it) {
      stage::Matrix m = it->node->stageMatrix();
      // A matrix that squashes its node to no area has no inverse, so the point cannot be taken
      // into local space.
      if (!m.invertible()) continue;
      stage::Point local = m.inverted().apply(p);
      if (!it->path) {
        if (it->node->contentBounds().contains(local)) return &*it;
        continue;
      }
      if (it->clip && !inside(*it->clip, local)) continue;
      // A hit without a colour is returned too, so that judge() skips the point instead of
      // comparing the text with a fill covered by a gradient or picture.
      if (inside(*it->path, local)) return &*it;
    }
    return nullptr;
  }

  void judge(const stage::TextBlock& t) {
    if (t.text().find_first_not_of(" \n") == std::string::npos) return;
    stage::Matrix m = t.stageMatrix();
    double alpha = t.stageAlpha() * t.style().color.a / 255.0;
    // A ratio is at least 1, so 0 can stand for "no point sampled yet".
    double worst = 0;
    stage::Color worstFill{};
    for (const auto& line : text_.lines(t)) {
      if (line.width <= 0) continue;
      double y = line.top + line.height / 2;
      // A line at left 100 and 200 wide is sampled at 120, 200 and 280, halfway down its height.
      for (double share : {0.1, 0.5, 0.9}) {
        const Surface* s = beneath(m.apply({line.left + line.width * share, y}));
        if (!s || !s->colour) continue;
        double ratio = contrastRatio(over(t.style().color, alpha, *s->colour), *s->colour);
        if (worst == 0 || ratio < worst) worst = ratio, worstFill = *s->colour;
      }
    }
    if (worst == 0 || worst >= kMinContrast) return;
    char ratio[16];
    std::snprintf(ratio, sizeof ratio, "%.1f", worst);
    problems.push_back(where_ + ": text \"" + t.text() + "\" at " + stage::pathOf(t) + " in " +
                       hex(t.style().color) + " on " + hex(worstFill) + " has contrast " + ratio +
                       ":1, below 4.5:1");
  }

  stage::TextEngine& text_;
  std::string where_;
  stage::CairoSurface surface_;
  stage::CairoContext cr_;
  std::vector<Surface> surfaces_;
};

}  // namespace

double contrastRatio(stage::Color a, stage::Color b) {
  double la = luminance(a), lb = luminance(b);
  // Same result in either order: 1 for equal colours, 1.05 / 0.05 = 21 for black and white.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<std::string> lowContrastTexts(const stage::Node& root, stage::TextEngine& text,
                                          const std::string& where) {
  Scan scan(text, where);
  scan.walk(root);
  return std::move(scan.problems);
}

}  // namespace check
