#include "stage/render/compositor.h"

#include <cmath>

#include "stage/render/effect_look.h"
#include "stage/render/leaf_raster.h"

namespace stage {

namespace {

bool isLeaf(const Node& n) {
  return n.kind() == NodeKind::Text || n.kind() == NodeKind::Shape || n.kind() == NodeKind::Picture;
}

bool isIdentity(const Matrix& m) {
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == 0 && m.ty == 0;
}

bool axisAligned(const Matrix& m) {
  return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9 && m.a > 0 && m.d > 0;
}

SDL_Rect pixelRect(const Viewport& v, const StageConfig& c) {
  int x0 = static_cast<int>(std::lround(v.offsetX));
  int y0 = static_cast<int>(std::lround(v.offsetY));
  int x1 = static_cast<int>(std::lround(v.offsetX + c.width * v.scale));
  int y1 = static_cast<int>(std::lround(v.offsetY + c.height * v.scale));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Compositor::Compositor(DrawBackend& backend, TextEngine& text)
    : backend_(backend), cache_(backend, text) {}

bool Compositor::needsFrame(const Stage& stage, const Viewport& view, double nowMs) const {
  if (composedChanges_ != stage.changes() || !(view == view_)) return true;
  return restDue_ && nowMs >= *restDue_;
}

void Compositor::compose(const Stage& stage, const Viewport& view, double nowMs) {
  ++frame_;
  view_ = view;
  // Whatever stands off the stage (controls parked at x = -800) stays out of the bars.
  backend_.begin(view.outputWidth, view.outputHeight, pixelRect(view, stage.config()));
  clipBounds_.clear();
  cache_.setOutputSize(view.outputWidth, view.outputHeight);
  if (Node* root = stage.root()) drawTree(*root, view.matrix(), 1, true, nowMs);
  backend_.end();
  cache_.sweep(frame_);
  composedChanges_ = stage.changes();
  restDue_ = cache_.restDue();
}

void Compositor::drawTree(const Node& node, const Matrix& parent, double parentAlpha, bool shown,
                          double nowMs) {
  Matrix m = parent * node.localMatrix();
  double alpha = parentAlpha * node.alpha();
  int clips = 0;
  auto clipTo = [&](const std::vector<Rect>& local, const Matrix& toOutput) {
    std::vector<Rect> out;
    out.reserve(local.size());
    Rect bounds;
    for (const Rect& r : local) {
      out.push_back(toOutput.map(r));
      bounds = bounds.united(out.back());
    }
    backend_.pushClip(out);
    clipBounds_.push_back(clipBounds_.empty() ? bounds : bounds.intersected(clipBounds_.back()));
    ++clips;
  };
  // Hidden nodes are still walked: their images stay cached while they are in the tree.
  shown = shown && node.visible() && alpha > 0;
  if (shown && node.clipRect()) clipTo({*node.clipRect()}, m);
  std::optional<EffectLook> look;
  std::optional<Matrix> layer;  // the effect's move, in output pixels, when drawn as one layer
  double layerAlpha = 1;
  if (const RunningEffect* e = node.effect(); e && shown) {
    look = effectLook(*e, node.stage().now());  // effects run on the stage's clock
    bool moves = !isIdentity(look->transform) || look->alpha < 1;
    if ((moves || look->clipped) && m.invertible() && backend_.beginLayer()) {
      // Everything below is drawn as at rest, crisp and cached; the layer moves, fades and is
      // cut once.
      layer = m * look->transform * m.inverted();
      layerAlpha = look->alpha;
    } else {
      if (look->clipped) clipTo(look->clip, m);
      m = m * look->transform;
      alpha *= look->alpha;
      ++inEffect_;
    }
  }
  if (isLeaf(node)) {
    if (shown) {
      drawLeaf(node, m, alpha, nowMs);
    } else {
      cache_.keep(node, frame_);
    }
  }
  for (auto& child : node.children()) drawTree(*child, m, alpha, shown, nowMs);
  if (layer) {
    std::optional<std::vector<Rect>> cut;
    if (look->clipped) {
      cut.emplace();
      for (const Rect& r : look->clip) cut->push_back(m.map(r));
    }
    backend_.endLayer(*layer, layerAlpha, cut);
  }
  if (look && look->burst > 0) {
    backend_.fill(m.map(node.effect()->area), {255, 255, 255, 255}, look->burst);
  }
  if (look && !layer) --inEffect_;
  while (clips-- > 0) {
    backend_.popClip();
    clipBounds_.pop_back();
  }
}

void Compositor::drawLeaf(const Node& leaf, const Matrix& m, double alpha, double nowMs) {
  Rect onOutput = m.map(drawnBounds(leaf));
  Rect output{0, 0, double(view_.outputWidth), double(view_.outputHeight)};
  // What a clip cuts away entirely (a tile scrolled out of its strip) is not drawn.
  if (!clipBounds_.empty()) output = output.intersected(clipBounds_.back());
  if (onOutput.intersected(output).empty()) {
    cache_.keep(leaf, frame_);
    return;
  }
  std::optional<Rect> visible;
  if (m.invertible()) visible = m.inverted().map(output);
  LeafCache::Lookup found =
      cache_.get(leaf, m.scaleFactor(), nowMs, frame_, visible, inEffect_ > 0);
  if (!found.image) return;
  const LeafImage& image = *found.image;
  Matrix toOutput =
      m * Matrix{1 / image.scale, 0, 0, 1 / image.scale, image.origin.x, image.origin.y};
  // At rest and upright: whole pixels, one to one.
  bool aligned = found.exact && axisAligned(m) && std::abs(m.a - m.d) < 1e-9;
  if (aligned) {
    Point corner = toOutput.apply({0, 0});
    toOutput = {1, 0, 0, 1, std::round(corner.x), std::round(corner.y)};
  }
  backend_.draw(image, toOutput,
                aligned                         ? Sampling::Aligned
                : found.exact && inEffect_ == 0 ? Sampling::Smooth
                                                : Sampling::Fast,
                alpha);
}

}  // namespace stage
