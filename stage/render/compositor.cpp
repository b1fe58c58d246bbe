/*
 * Turns a stage into backend calls in two passes. gather() walks the tree into a list of shown
 * leaves and a list of steps; compose() then gets the images made, resolves the leaves into
 * drawn_, works out the damage against the previous frame and replays the steps within it. A walk
 * made early by rasterizeAhead() or awaitsImages() is reused by compose() while the stage's
 * changes, its time and the view are the same. The steps must be replayed in order, since clips
 * and layers nest.
 */
#include "stage/render/compositor.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "stage/display/text_block.h"
#include "stage/platform/platform.h"
#include "stage/render/leaf_forms.h"
#include "stage/render/leaf_raster.h"

namespace stage {

namespace {

// Rounds the edges, not the size: an offset of 0.4 with a scaled width of 100.3 spans 0 to 101, so
// the right edge lies where the stage really ends; rounding the width alone would give 100.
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
  // The height itself is not wanted: asking for it makes the measurer lay the block out.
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
  // Before the first compose() composedChanges_ is empty and differs from any count, so a frame is
  // due.
  if (composedChanges_ != stage.changes() || !(view == view_)) return true;
  return restDue_ && nowMs >= *restDue_;
}

const Damage& Compositor::compose(const Stage& stage, const Viewport& view, double nowMs) {
  cache_.freeDropped();
  bool everything = !composedChanges_ || !(view == view_) || !backend_.keepsFrame();
  // The last frame's leaves become previous_, to be compared with the new ones; their image
  // pointers must no longer be followed.
  previous_.swap(drawn_);
  drawn_.clear();
  if (!gatheredFor(stage, view)) gather(stage, view);
  // A walk serves one frame: composing again gathers afresh, even if nothing changed.
  gathered_.reset();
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
    // Only the first leaf drawn can be that background, and only with no clip or layer before it.
    Color paper{255, 255, 255, 255};
    // Points into steps_, which stays unchanged until the replay ends. The search passes over
    // leaves that draw nothing, but stops at a clip, layer or fill, since a leaf after one of
    // those may be cut or blended.
    const Step* paperStep = nullptr;
    auto first = std::find_if(steps_.begin(), steps_.end(), [&](const Step& s) {
      return s.kind != Step::Kind::Leaf || drawnOf_[s.shown] >= 0;
    });
    if (first != steps_.end() && first->kind == Step::Kind::Leaf) {
      const Drawn& d = drawn_[drawnOf_[first->shown]];
      Rect stageRect{double(onOutput.x), double(onOutput.y), double(onOutput.w),
                     double(onOutput.h)};
      if (d.fill && d.fill->a == 255 && d.alpha >= 1 &&
          d.bounds.intersected(stageRect) == stageRect) {
        paper = *d.fill;
        paperStep = &*first;
      }
    }
    std::vector<size_t> layerEnds = describeLayers();
    size_t layers = 0;
    backend_.begin(view.outputWidth, view.outputHeight, onOutput, damage_, paper);
    for (size_t i = 0; i < steps_.size(); ++i) {
      const Step& s = steps_[i];
      switch (s.kind) {
        case Step::Kind::Leaf:
          if (&s == paperStep) break;
          // Leaves outside the damage are skipped, while clip and layer steps still run so that
          // each push keeps its pop.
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
          // Layers are matched by their place in drawing order, so the count must advance for
          // layers nested in a skipped one too.
          bool same =
              n < previousLayerContents_.size() && previousLayerContents_[n] == layerContents_[n];
          if (!backend_.beginLayer(n, same)) {
            // The layers within it are counted as drawn.
            for (size_t k = i + 1; k < layerEnds[i]; ++k)
              layers += steps_[k].kind == Step::Kind::BeginLayer;
            // The loop's increment then lands on the EndLayer step, which still has to put the
            // held layer down: for a layer from step 4 to step 9, i becomes 8, then 9.
            i = layerEnds[i] - 1;
          }
          break;
        }
        case Step::Kind::EndLayer:
          // No list means no cut, which differs from an empty list, where nothing would be let
          // through.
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
    // With nothing drawn, describeLayers() has not run and this still holds the contents of an
    // older frame, which the swap below would pass off as the last one's.
    layerContents_.clear();
  }
  previousLayerContents_.swap(layerContents_);
  previousEffectAreas_.swap(effectAreas_);
  cache_.sweep(frame_);
  composedChanges_ = stage.changes();
  restDue_ = cache_.restDue();
  return damage_;
}

// Leaves the walk in gathered_ for compose() to pick up, and does not have the backend's frame
// made.
void Compositor::rasterizeAhead(const Stage& stage, const Viewport& view) {
  gather(stage, view);
  prefetch(view, false);
}

// A batch for the current screen answers true before any walk is made. Otherwise the walk is
// brought up to date first, because wants_ must describe this view when the cache is asked.
bool Compositor::awaitsImages(const Stage& stage, const Viewport& view) {
  bool busy = cache_.busy();
  for (const std::string& line : cache_.takeFailures()) stage.platform().debugLine(line);
  // A batch for the screens ahead holds up only a frame that needs new images.
  if (busy && !cache_.aheadRunning()) return true;
  if (!gatheredFor(stage, view)) gather(stage, view);
  return cache_.prefetchBeside(wants_);
}

void Compositor::rasterizeNext(const std::vector<AheadLeaf>& leaves, const Viewport& view) {
  if (cache_.busy()) return;
  Rect output{0, 0, double(view.outputWidth), double(view.outputHeight)};
  std::vector<LeafCache::Want> wants;
  for (const AheadLeaf& a : leaves) {
    // Maps the leaf's local units to output pixels. The inverse gives the part of the leaf on the
    // output: at a scale of 2 with no offset, a 1280x800 output covers 640x400 local units. A
    // matrix without an inverse is therefore dropped first.
    Matrix m = view.matrix() * a.toStage;
    if (!m.invertible() || m.map(drawnBounds(*a.leaf)).intersected(output).empty()) continue;
    // Solid rectangles and figures are drawn without an image, so rasterizing them would be
    // wasted; gather() leaves them out of wants_ likewise.
    if (solidOnOutput(*a.leaf, m)) continue;
    if (backend_.drawsFigures() && drawnAsFigure(*a.leaf, m)) continue;
    wants.push_back({a.leaf, m.scaleFactor(), m.inverted().map(output)});
  }
  cache_.rasterizeAhead(wants);
}

bool Compositor::gatheredFor(const Stage& stage, const Viewport& view) const {
  return gathered_ && gathered_->changes == stage.changes() && gathered_->now == stage.now() &&
         gathered_->view == view;
}

// Starts the walk's state over, then collects root, focus ring and overlay in that order, which is
// the drawing order. The frame number rises with each walk, not with each compose().
void Compositor::gather(const Stage& stage, const Viewport& view) {
  gathered_ = Gathered{stage.changes(), stage.now(), view};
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
  // Stays empty when no frame has to be made. The lambda borrows `view`, so it must not be kept
  // beyond this call.
  std::function<void()> makeFrame;
  if (prepareFrame && backend_.framePending(view.outputWidth, view.outputHeight)) {
    makeFrame = [&] { backend_.prepareFrame(view.outputWidth, view.outputHeight); };
  }
  cache_.prefetch(wants_, makeFrame);
}

}  // namespace stage
