#include "stage/render/compositor.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "stage/display/shape.h"
#include "stage/display/text_block.h"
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

// A solid rectangle that lands on whole output pixels: filled, it gives the pixels its image would.
std::optional<SolidRect> solidOnOutput(const Node& leaf, const Matrix& m) {
  if (leaf.kind() != NodeKind::Shape || !axisAligned(m)) return std::nullopt;
  std::optional<SolidRect> solid = solidRectOf(static_cast<const Shape&>(leaf).data());
  if (!solid) return std::nullopt;
  Rect r = m.map(solid->rect);
  auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
  if (!whole(r.x) || !whole(r.y) || !whole(r.x + r.w) || !whole(r.y + r.h)) return std::nullopt;
  double x = std::round(r.x), y = std::round(r.y);
  return SolidRect{{x, y, std::round(r.x + r.w) - x, std::round(r.y + r.h) - y}, solid->color};
}

// A shape this large on the output, of a few plain figures, is drawn each time it is damaged
// instead of being kept as an image: filling a panel costs about what blending its image does.
constexpr double kFigureArea = 256 * 1024;
constexpr size_t kFigurePaths = 8;

bool drawnAsFigure(const Node& leaf, const Matrix& m) {
  if (leaf.kind() != NodeKind::Shape) return false;
  const ShapeData& data = static_cast<const Shape&>(leaf).data();
  if (data.paths.size() > kFigurePaths) return false;
  for (const ShapePath& p : data.paths) {
    if (p.clipsRest) return false;
  }
  Rect r = m.map(data.bounds);
  return r.w * r.h >= kFigureArea;
}

SDL_Rect pixelRect(const Viewport& v, const StageConfig& c) {
  int x0 = static_cast<int>(std::lround(v.offsetX));
  int y0 = static_cast<int>(std::lround(v.offsetY));
  int x1 = static_cast<int>(std::lround(v.offsetX + c.width * v.scale));
  int y1 = static_cast<int>(std::lround(v.offsetY + c.height * v.scale));
  return {x0, y0, x1 - x0, y1 - y0};
}

void layOutShown(const Node& node, double parentAlpha, TextMeasurer& text) {
  double alpha = parentAlpha * node.alpha();
  if (!node.visible() || alpha <= 0) return;
  if (node.kind() == NodeKind::Text) text.height(static_cast<const TextBlock&>(node));
  for (auto& child : node.children()) layOutShown(*child, alpha, text);
}

}  // namespace

void layOutShownText(const Stage& stage) {
  if (stage.root() && stage.textMeasurer()) layOutShown(*stage.root(), 1, *stage.textMeasurer());
}

Compositor::Compositor(DrawBackend& backend, TextEngine& text)
    : backend_(backend), cache_(backend, text) {}

bool Compositor::needsFrame(const Stage& stage, const Viewport& view, double nowMs) const {
  if (composedChanges_ != stage.changes() || !(view == view_)) return true;
  return restDue_ && nowMs >= *restDue_;
}

const Damage& Compositor::compose(const Stage& stage, const Viewport& view, double nowMs) {
  bool everything = !composedChanges_ || !(view == view_) || !backend_.keepsFrame();
  previous_.swap(drawn_);
  drawn_.clear();
  previousEffectAreas_.swap(effectAreas_);
  gather(stage, view);
  prefetch(view, true);
  drawnOf_.assign(shown_.size(), -1);
  for (size_t i = 0; i < shown_.size(); ++i) {
    if (collectLeaf(shown_[i], nowMs)) drawnOf_[i] = static_cast<int>(drawn_.size()) - 1;
  }
  findDamage(stage, everything);
  if (!damage_.empty()) {
    // Whatever stands off the stage (controls parked at x = -800) stays out of the bars.
    SDL_Rect onOutput = pixelRect(view, stage.config());
    // A background that covers the whole stage in one opaque colour is the paper itself: the
    // stage is not painted white first, every pixel is written once.
    Color paper{255, 255, 255, 255};
    const Step* paperStep = nullptr;
    for (const Step& s : steps_) {
      if (s.kind != Step::Kind::Leaf) break;
      int k = drawnOf_[s.shown];
      if (k < 0) continue;
      const Drawn& d = drawn_[k];
      Rect stageRect{double(onOutput.x), double(onOutput.y), double(onOutput.w),
                     double(onOutput.h)};
      if (d.fill && d.fill->a == 255 && d.alpha >= 1 &&
          d.bounds.intersected(stageRect) == stageRect) {
        paper = *d.fill;
        paperStep = &s;
      }
      break;
    }
    std::vector<size_t> layerEnds = describeLayers();
    size_t layers = 0;
    backend_.begin(view.outputWidth, view.outputHeight, onOutput, damage_, paper);
    for (size_t i = 0; i < steps_.size(); ++i) {
      const Step& s = steps_[i];
      switch (s.kind) {
        case Step::Kind::Leaf:
          if (&s == paperStep) break;
          if (int k = drawnOf_[s.shown]; k >= 0 && damage_.intersects(drawn_[k].bounds)) {
            const Drawn& d = drawn_[k];
            if (d.fill) {
              backend_.fill(d.bounds, *d.fill, d.alpha);
            } else if (d.figure) {
              backend_.drawFigure(*d.figure, d.toOutput, d.bounds, d.alpha);
            } else {
              backend_.draw(*d.image, d.toOutput, d.sampling, d.alpha);
            }
          }
          break;
        case Step::Kind::PushClip:
          backend_.pushClip(s.rects);
          break;
        case Step::Kind::PopClip:
          backend_.popClip();
          break;
        case Step::Kind::BeginLayer: {
          size_t n = layers++;
          bool same =
              n < previousLayerContents_.size() && previousLayerContents_[n] == layerContents_[n];
          if (!backend_.beginLayer(n, same)) {
            // The layers within it are counted as drawn.
            for (size_t k = i + 1; k < layerEnds[i]; ++k)
              layers += steps_[k].kind == Step::Kind::BeginLayer;
            i = layerEnds[i] - 1;
          }
          break;
        }
        case Step::Kind::EndLayer:
          backend_.endLayer(s.matrix, s.alpha,
                            s.cut ? std::optional<std::vector<Rect>>(s.rects) : std::nullopt);
          break;
        case Step::Kind::Fill:
          backend_.fill(s.area, {255, 255, 255, 255}, s.alpha);
          break;
      }
    }
    backend_.end();
  } else {
    layerContents_.clear();
  }
  previousLayerContents_.swap(layerContents_);
  cache_.sweep(frame_);
  composedChanges_ = stage.changes();
  restDue_ = cache_.restDue();
  return damage_;
}

std::vector<size_t> Compositor::describeLayers() {
  layerContents_.clear();
  std::vector<size_t> ends(steps_.size(), 0), open;
  auto add = [&](std::initializer_list<double> values) {
    for (size_t n : open) layerContents_[n].insert(layerContents_[n].end(), values);
  };
  auto addRect = [&](const Rect& r) { add({r.x, r.y, r.w, r.h}); };
  for (size_t i = 0; i < steps_.size(); ++i) {
    const Step& s = steps_[i];
    switch (s.kind) {
      case Step::Kind::Leaf: {
        int k = drawnOf_[s.shown];
        if (k < 0 || !damage_.intersects(drawn_[k].bounds)) break;
        const Drawn& d = drawn_[k];
        const Matrix& m = d.toOutput;
        add({0, double(d.id), double(d.raster), double(reinterpret_cast<uintptr_t>(d.figure)),
             d.fill ? double(uint32_t(d.fill->r) << 24 | uint32_t(d.fill->g) << 16 |
                             uint32_t(d.fill->b) << 8 | d.fill->a)
                    : -1,
             d.alpha, double(d.sampling), m.a, m.b, m.c, m.d, m.tx, m.ty});
        addRect(d.bounds);
        if (d.clip) addRect(*d.clip);
        break;
      }
      case Step::Kind::PushClip:
        add({1, double(s.rects.size())});
        for (const Rect& r : s.rects) addRect(r);
        break;
      case Step::Kind::PopClip:
        add({2});
        break;
      case Step::Kind::BeginLayer:
        add({3});
        open.push_back(layerContents_.size());
        layerContents_.emplace_back();
        ends[i] = i;  // the index of its BeginLayer, until its end is found
        break;
      case Step::Kind::EndLayer: {
        open.pop_back();
        const Matrix& m = s.matrix;
        add({4, s.alpha, m.a, m.b, m.c, m.d, m.tx, m.ty, double(s.cut), double(s.rects.size())});
        for (const Rect& r : s.rects) addRect(r);
        // The innermost layer still open began at the latest BeginLayer without an end.
        for (size_t b = i; b-- > 0;) {
          if (steps_[b].kind == Step::Kind::BeginLayer && ends[b] == b) {
            ends[b] = i;
            break;
          }
        }
        break;
      }
      case Step::Kind::Fill:
        add({5, s.alpha});
        addRect(s.area);
        break;
    }
  }
  return ends;
}

void Compositor::rasterizeAhead(const Stage& stage, const Viewport& view) {
  gather(stage, view);
  prefetch(view, false);
}

bool Compositor::awaitsImages(const Stage& stage, const Viewport& view) {
  if (cache_.busy()) return true;
  gather(stage, view);
  return cache_.prefetchBeside(wants_);
}

void Compositor::rasterizeNext(const std::vector<AheadLeaf>& leaves, const Viewport& view) {
  if (cache_.busy()) return;
  Rect output{0, 0, double(view.outputWidth), double(view.outputHeight)};
  std::vector<LeafCache::Want> wants;
  for (const AheadLeaf& a : leaves) {
    Matrix m = view.matrix() * a.toStage;
    if (!m.invertible() || m.map(drawnBounds(*a.leaf)).intersected(output).empty()) continue;
    if (solidOnOutput(*a.leaf, m)) continue;
    if (backend_.drawsFigures() && drawnAsFigure(*a.leaf, m)) continue;
    wants.push_back({a.leaf, m.scaleFactor(), m.inverted().map(output)});
  }
  cache_.rasterizeAhead(wants);
}

void Compositor::gather(const Stage& stage, const Viewport& view) {
  ++frame_;
  view_ = view;
  effectAreas_.clear();
  shown_.clear();
  steps_.clear();
  clipBounds_.clear();
  openEffects_.clear();
  layered_ = Matrix{};
  cache_.setOutputSize(view.outputWidth, view.outputHeight);
  if (Node* root = stage.root()) collect(*root, view.matrix(), 1, true);
  // The focus ring over the screen, and what the authoring modes tell the author over both.
  if (const Node* ring = stage.input().focus().ring()) collect(*ring, view.matrix(), 1, true);
  if (Node* overlay = stage.overlay()) collect(*overlay, view.matrix(), 1, true);
  wants_.clear();
  for (const Shown& s : shown_) {
    if (!s.solid && !s.figure) wants_.push_back({s.leaf, s.matrix.scaleFactor(), s.visible});
  }
}

void Compositor::prefetch(const Viewport& view, bool prepareFrame) {
  std::function<void()> makeFrame;
  if (prepareFrame && backend_.framePending(view.outputWidth, view.outputHeight)) {
    makeFrame = [&] { backend_.prepareFrame(view.outputWidth, view.outputHeight); };
  }
  cache_.prefetch(wants_, makeFrame);
}

void Compositor::findDamage(const Stage& stage, bool everything) {
  int w = view_.outputWidth, h = view_.outputHeight;
  std::vector<Rect> marked;
  if (!everything) everything = !stage.damagedSince(*composedChanges_, marked);
  if (everything) {
    damage_ = Damage::whole(w, h);
    return;
  }
  damage_ = Damage();
  for (const Rect& r : marked) damage_.add(view_.matrix().map(r), w, h);
  // What an effect moves, fades or cuts is not told by its leaves' places.
  for (const Rect& r : effectAreas_) damage_.add(r, w, h);
  for (const Rect& r : previousEffectAreas_) damage_.add(r, w, h);
  std::unordered_map<uint64_t, size_t> before;
  before.reserve(previous_.size());
  for (size_t i = 0; i < previous_.size(); ++i) before.emplace(previous_[i].id, i);
  std::vector<bool> matched(previous_.size(), false);
  // Leaves drawn in both frames stand in the same order: the tree has no way to move a node
  // among its siblings, and a node that leaves it never comes back under the same id.
  for (const Drawn& d : drawn_) {
    auto it = before.find(d.id);
    if (it == before.end()) {
      damage_.add(d.bounds, w, h);
      continue;
    }
    const Drawn& old = previous_[it->second];
    matched[it->second] = true;
    if (!(old == d)) {
      damage_.add(old.bounds, w, h);
      damage_.add(d.bounds, w, h);
    }
  }
  for (size_t i = 0; i < previous_.size(); ++i) {
    if (!matched[i]) damage_.add(previous_[i].bounds, w, h);
  }
}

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
      // A resampled image's filter reaches a pixel past its edge.
      Rect reach{onOutput.x - 1, onOutput.y - 1, onOutput.w + 2, onOutput.h + 2};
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
      const Rect& a = effectAreas_[openEffects_.back()];
      double x0 = std::floor(a.x), y0 = std::floor(a.y);
      end.cut = true;
      end.rects.push_back({x0, y0, std::ceil(a.x + a.w) - x0, std::ceil(a.y + a.h) - y0});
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
    if (axisAligned(m) && std::abs(m.a - m.d) < 1e-9) {
      // Where its image would land at rest: the same whole pixels, so the same pixels.
      double scale = m.a, left = std::floor(data.bounds.x * scale);
      double top = std::floor(data.bounds.y * scale);
      Point corner = m.apply({left / scale, top / scale});
      double x = std::round(corner.x), y = std::round(corner.y);
      toOutput = {scale, 0, 0, scale, x - left, y - top};
      bounds = {x, y, std::ceil((data.bounds.x + data.bounds.w) * scale) - left,
                std::ceil((data.bounds.y + data.bounds.h) * scale) - top};
    } else {
      double x0 = std::floor(bounds.x), y0 = std::floor(bounds.y);
      bounds = {x0, y0, std::ceil(bounds.x + bounds.w) - x0, std::ceil(bounds.y + bounds.h) - y0};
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
  // At rest and upright: whole pixels, one to one.
  bool aligned = found.exact && axisAligned(m) && std::abs(m.a - m.d) < 1e-9;
  if (aligned) {
    Point corner = toOutput.apply({0, 0});
    toOutput = {1, 0, 0, 1, std::round(corner.x), std::round(corner.y)};
  }
  Sampling sampling = aligned                    ? Sampling::Aligned
                      : found.exact && !s.moving ? Sampling::Smooth
                                                 : Sampling::Fast;
  Rect bounds = toOutput.map({0, 0, double(image.width), double(image.height)});
  // A resampled image's filter reaches a pixel past its edge.
  if (!aligned) bounds = {bounds.x - 1, bounds.y - 1, bounds.w + 2, bounds.h + 2};
  // Pixels a clip keeps out never showed this leaf.
  if (s.clip) bounds = bounds.intersected(*s.clip);
  drawn_.push_back({s.leaf->id(), found.raster, &image, std::nullopt, nullptr, toOutput, s.alpha,
                    sampling, s.clip, bounds});
  return true;
}

}  // namespace stage
