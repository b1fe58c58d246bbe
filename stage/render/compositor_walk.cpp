// The walk of the tree into what the frame shows, in drawing order (clips, effect layers, leaves),
// and how each shown leaf lands on the output.
#include <cmath>

#include "stage/display/shape.h"
#include "stage/render/compositor.h"
#include "stage/render/effect_look.h"
#include "stage/render/leaf_forms.h"
#include "stage/render/leaf_raster.h"
#include "stage/render/output_pixels.h"

namespace stage {

void Compositor::collect(const Node& node, const Matrix& parent, double parentAlpha, bool shown) {
  Matrix m = parent * node.localMatrix();
  double alpha = parentAlpha * node.alpha();
  int clips = 0;
  auto clipTo = [&](const std::vector<Rect>& local, const Matrix& toOutput) {
    Step step{Step::Kind::PushClip};
    step.rects.reserve(local.size());
    Rect bounds;
    for (const Rect& r : local) {
      step.rects.push_back(toOutput.map(r));
      bounds = bounds.united(step.rects.back());
    }
    steps_.push_back(std::move(step));
    clipBounds_.push_back(clipBounds_.empty() ? bounds : bounds.intersected(clipBounds_.back()));
    ++clips;
  };
  // Hidden nodes are still walked: their images stay cached while they are in the tree.
  shown = shown && node.visible() && alpha > 0;
  if (shown && node.clipRect()) clipTo({*node.clipRect()}, m);
  std::optional<EffectLook> look;
  std::optional<Matrix> layer;  // the effect's move, in output pixels, when drawn as one layer
  Matrix layeredBefore = layered_;
  double layerAlpha = 1;
  if (const RunningEffect* e = node.effect(); e && shown) {
    look = effectLook(*e, node.host().clock().now());  // effects run on the stage's clock
    openEffects_.push_back(effectAreas_.size());
    effectAreas_.push_back(layered_.map(m.map(e->area).united((m * look->transform).map(e->area))));
    bool moves = !isIdentity(look->transform) || look->alpha < 1;
    if ((moves || look->clipped) && m.invertible() && backend_.drawsLayers()) {
      // Everything below is drawn as at rest, crisp and cached; the layer moves, fades and is
      // cut once.
      layer = m * look->transform * m.inverted();
      layerAlpha = look->alpha;
      layered_ = layered_ * *layer;
      steps_.push_back({Step::Kind::BeginLayer});
    } else {
      if (look->clipped) clipTo(look->clip, m);
      m = m * look->transform;
      alpha *= look->alpha;
      ++inEffect_;
    }
  }
  if (isLeaf(node)) {
    Rect output{0, 0, double(view_.outputWidth), double(view_.outputHeight)};
    // What a clip cuts away entirely (a tile scrolled out of its strip) is not drawn.
    if (!clipBounds_.empty()) output = output.intersected(clipBounds_.back());
    Rect onOutput = m.map(drawnBounds(node));
    if (shown && !onOutput.intersected(output).empty()) {
      std::optional<Rect> visible;
      if (m.invertible()) visible = m.inverted().map(output);
      std::optional<Rect> clip;
      if (!clipBounds_.empty()) clip = clipBounds_.back();
      steps_.push_back({Step::Kind::Leaf, shown_.size()});
      std::optional<SolidRect> solid = solidOnOutput(node, m);
      bool figure = !solid && backend_.drawsFigures() && drawnAsFigure(node, m);
      shown_.push_back({&node, m, alpha, visible, clip, inEffect_ > 0, solid, figure});
      Rect reach = filterReach(onOutput);
      for (size_t i : openEffects_) {
        effectAreas_[i] = effectAreas_[i].united(reach).united(layered_.map(reach));
      }
    } else {
      cache_.keep(node, frame_);
    }
  }
  for (auto& child : node.children()) collect(*child, m, alpha, shown);
  if (layer) {
    Step end{Step::Kind::EndLayer};
    end.matrix = *layer;
    end.alpha = layerAlpha;
    if (look->clipped) {
      end.cut = true;
      for (const Rect& r : look->clip) end.rects.push_back(m.map(r));
    } else if (isIdentity(layeredBefore)) {
      // Put down within the whole pixels it reaches: a turned layer is resampled span by span,
      // and spans that start where they would in a frame drawn whole give the same pixels.
      end.cut = true;
      end.rects.push_back(wholePixels(effectAreas_[openEffects_.back()]));
    }
    steps_.push_back(std::move(end));
    layered_ = layeredBefore;
  }
  if (look && look->burst > 0) {
    Step fill{Step::Kind::Fill};
    fill.area = m.map(node.effect()->area);
    fill.alpha = look->burst;
    steps_.push_back(std::move(fill));
  }
  if (look) {
    openEffects_.pop_back();
    if (!layer) --inEffect_;
  }
  while (clips-- > 0) {
    steps_.push_back({Step::Kind::PopClip});
    clipBounds_.pop_back();
  }
}

bool Compositor::collectLeaf(const Shown& s, double nowMs) {
  const Matrix& m = s.matrix;
  if (s.solid) {
    Rect bounds = s.solid->rect;
    if (s.clip) bounds = bounds.intersected(*s.clip);
    drawn_.push_back({s.leaf->id(), 0, nullptr, s.solid->color, nullptr, m, s.alpha,
                      Sampling::Aligned, s.clip, bounds});
    return true;
  }
  if (s.figure) {
    const ShapeData& data = static_cast<const Shape&>(*s.leaf).data();
    Matrix toOutput = m;
    Rect bounds = m.map(data.bounds);
    if (axisAligned(m) && evenlyScaled(m)) {
      // Where its image would land at rest: the same whole pixels, so the same pixels.
      double scale = m.a;
      Rect image = wholePixelsAtScale(data.bounds, scale);
      Point corner = m.apply({image.x / scale, image.y / scale});
      double x = std::round(corner.x), y = std::round(corner.y);
      toOutput = {scale, 0, 0, scale, x - image.x, y - image.y};
      bounds = {x, y, image.w, image.h};
    } else {
      bounds = wholePixels(bounds);
    }
    if (s.clip) bounds = bounds.intersected(*s.clip);
    drawn_.push_back({s.leaf->id(), 0, nullptr, std::nullopt, &data, toOutput, s.alpha,
                      Sampling::Aligned, s.clip, bounds});
    return true;
  }
  LeafCache::Lookup found =
      cache_.get(*s.leaf, m.scaleFactor(), nowMs, frame_, s.visible, s.moving);
  if (!found.image) return false;
  const LeafImage& image = *found.image;
  Matrix toOutput =
      m * Matrix{1 / image.scale, 0, 0, 1 / image.scale, image.origin.x, image.origin.y};
  // At rest and upright, or mirrored (a picture drawn to read from the right): whole pixels, one
  // to one. A mirror resampled on half pixels cost 11-17 ms a 4K frame, and blurred it.
  bool aligned = found.exact && evenlyScaled(m);
  if (aligned) {
    Point corner = toOutput.apply({0, 0});
    toOutput = {m.a > 0 ? 1.0 : -1.0, 0, 0, m.d > 0 ? 1.0 : -1.0, std::round(corner.x),
                std::round(corner.y)};
  }
  Sampling sampling = aligned                    ? Sampling::Aligned
                      : found.exact && !s.moving ? Sampling::Smooth
                                                 : Sampling::Fast;
  Rect bounds = toOutput.map({0, 0, double(image.width), double(image.height)});
  if (!aligned) bounds = filterReach(bounds);
  // Pixels a clip keeps out never showed this leaf.
  if (s.clip) bounds = bounds.intersected(*s.clip);
  drawn_.push_back({s.leaf->id(), found.raster, &image, std::nullopt, nullptr, toOutput, s.alpha,
                    sampling, s.clip, bounds});
  return true;
}

}  // namespace stage
