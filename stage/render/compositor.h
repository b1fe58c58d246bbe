#pragma once
// Draws a stage onto an output: walks the tree once, and hands every visible leaf's cached image
// to the backend with its stage matrix and stage alpha. The same walk serves the window (either
// backend) and the off-screen snapshots. On a backend that keeps its frame, only the parts of the
// output where a leaf appeared, went, moved, faded or changed are drawn again.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "stage/render/damage.h"
#include "stage/render/draw_backend.h"
#include "stage/render/leaf_cache.h"
#include "stage/render/viewport.h"
#include "stage/stage.h"

namespace stage {

class Compositor {
 public:
  // The backend outlives the compositor: the cached images are its own.
  Compositor(DrawBackend& backend, TextEngine& text);

  // Whether compose() would show anything new: the stage changed, the output moved, or a leaf
  // resting after a zoom is due to be rasterized afresh.
  bool needsFrame(const Stage& stage, const Viewport& view, double nowMs) const;
  // Brings the output up to date (bars black, stage white, the leaves over it); the caller
  // presents. Gives the parts of the output drawn, possibly none.
  const Damage& compose(const Stage& stage, const Viewport& view, double nowMs);
  // Rasterizes, before the first compose(), the leaves it will draw at this view, without drawing:
  // the window's first frame makes them while the window opens.
  void rasterizeAhead(const Stage& stage, const Viewport& view);
  // Whether the images compose() needs are being made on the helpers, the caller going on
  // meanwhile: a new screen's, when there are many. The frame up stays until they are all there:
  // a frame is never drawn with some of its images missing.
  bool awaitsImages(const Stage& stage, const Viewport& view);
  // A leaf not in the tree, where it would stand on the stage.
  struct AheadLeaf {
    const Node* leaf;
    Matrix toStage;
  };
  // Rasterizes, on the helpers, the images of leaves of a screen likely to come next, into the
  // kept images while they have room; nothing while a batch runs. A batch at a time: the rest
  // is started by continueAhead() on later idle turns.
  void rasterizeNext(const std::vector<AheadLeaf>& leaves, const Viewport& view);
  // True while some of what rasterizeNext planned is still to be made.
  bool continueAhead() { return cache_.continueAhead(); }
  // Whether images are being made on the helpers.
  bool busy() { return cache_.busy(); }

  // Frees the images the last frame let go of (the images of a screen left, most often): once
  // its pixels are shown, since giving 20 MB back at 4K was 1-2 ms of the frame. The next
  // compose() frees them first if this was not called.
  void freeDropped() { cache_.freeDropped(); }

  const LeafCache& cache() const { return cache_; }

 private:
  // One leaf as it reached the output.
  struct Drawn {
    uint64_t id = 0, raster = 0;
    const LeafImage* image = nullptr;   // valid during its own frame only; none for a fill
    std::optional<Color> fill;          // a solid rectangle, `bounds` filled
    const ShapeData* figure = nullptr;  // drawn at the output's size, within `bounds`
    Matrix toOutput;
    double alpha = 1;
    Sampling sampling = Sampling::Aligned;
    std::optional<Rect> clip;  // the bounds of the clips around it, output pixels
    Rect bounds;               // output pixels it may touch, within `clip`
    // The same pixels in the same place: the image is the raster's, the bounds follow from the
    // rest.
    bool operator==(const Drawn& o) const {
      return id == o.id && raster == o.raster && fill == o.fill && figure == o.figure &&
             toOutput == o.toOutput && alpha == o.alpha && sampling == o.sampling && clip == o.clip;
    }
  };

  // A leaf shown on the output this frame, in drawing order.
  struct Shown {
    const Node* leaf;
    Matrix matrix;
    double alpha;
    std::optional<Rect> visible;  // local units on the output, within the clips
    std::optional<Rect> clip;
    bool moving;                     // under a transition effect drawn leaf by leaf
    std::optional<SolidRect> solid;  // output pixels: filled, not rasterized
    bool figure;                     // drawn at the output's size, not rasterized
  };

  // What the backend is told, in order, once the damage is known.
  struct Step {
    enum class Kind { Leaf, PushClip, PopClip, BeginLayer, EndLayer, Fill } kind;
    size_t shown = 0;           // Leaf: index into shown_
    std::vector<Rect> rects{};  // PushClip; EndLayer's cut
    bool cut = false;           // EndLayer: `rects` apply
    Matrix matrix{};            // EndLayer
    double alpha = 1;           // EndLayer, Fill
    Rect area{};                // Fill
    bool operator==(const Step&) const = default;
  };
  // A step as a layer holds it (`shown` left out), with the leaf it draws: a layer whose steps
  // are all the last frame's is put down again as it was.
  struct Held {
    Step step;
    Drawn leaf;
    bool operator==(const Held&) const = default;
  };

  // Walks the tree into shown_, steps_, wants_ and effectAreas_.
  void gather(const Stage& stage, const Viewport& view);
  // Whether the last walk, made since the last frame composed, still holds: the window waits for
  // a frame's images and then composes it, in one turn.
  bool gatheredFor(const Stage& stage, const Viewport& view) const;
  // Rasterizes the leaves that need it; with `prepareFrame`, the backend's frame is made
  // meanwhile if it must be.
  void prefetch(const Viewport& view, bool prepareFrame);
  void collect(const Node& node, const Matrix& parent, double parentAlpha, bool shown);
  bool collectLeaf(const Shown& s, double nowMs);  // false: the leaf draws nothing
  void findDamage(const Stage& stage, bool everything);
  // Fills layerContents_ from the steps drawn within the damage; gives, for each step that
  // begins a layer, the index of the step that ends it.
  std::vector<size_t> describeLayers();

  DrawBackend& backend_;
  LeafCache cache_;
  Viewport view_;
  uint64_t frame_ = 0;
  std::optional<uint64_t> composedChanges_;
  struct Gathered {
    uint64_t changes;
    double now;
    Viewport view;
  };
  std::optional<Gathered> gathered_;
  std::optional<double> restDue_;
  std::vector<Shown> shown_;
  std::vector<LeafCache::Want> wants_;
  std::vector<Step> steps_;
  std::vector<int> drawnOf_;  // for each of shown_, its place in drawn_, or -1
  std::vector<Drawn> drawn_, previous_;
  // What each layer of the frame and of the last one holds, in drawing order, so that a page held
  // still under an effect is not drawn into its layer again.
  std::vector<std::vector<Held>> layerContents_, previousLayerContents_;
  // Output areas transition effects reach this frame and the last: drawn again whole, every frame
  // of an effect and once after it ends.
  std::vector<Rect> effectAreas_, previousEffectAreas_;
  std::vector<size_t> openEffects_;  // effectAreas_ entries of the effects around the walk
  Matrix layered_;    // the moves of the effect layers around the walk, in output pixels
  int inEffect_ = 0;  // depth of effects drawn leaf by leaf around the walk
  std::vector<Rect> clipBounds_;  // the bounds of each clip pushed, within those before it
  Damage damage_;
  // findDamage's own, kept so that a frame allocates nothing for them.
  std::vector<Rect> marked_;
  std::vector<std::pair<uint64_t, size_t>> previousById_;  // previous_ by leaf id, sorted
  std::vector<bool> matched_;                              // which of previous_ are drawn again
};

// Lays out the text blocks the stage shows now (opening the faces they need), so that a first
// frame composed later does not wait for shaping: start-up does this while the display opens.
void layOutShownText(const Stage& stage);

}  // namespace stage
