#pragma once
// Draws a stage onto an output: walks the tree once, and hands every visible leaf's cached image
// to the backend with its stage matrix and stage alpha. The same walk serves the window (either
// backend) and the off-screen snapshots. On a backend that keeps its frame, only the parts of the
// output where a leaf appeared, went, moved, faded or changed are drawn again.
#include <cstdint>
#include <optional>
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

  const LeafCache& cache() const { return cache_; }

 private:
  // One leaf as it reached the output.
  struct Drawn {
    uint64_t id = 0, raster = 0;
    const LeafImage* image = nullptr;  // valid during its own frame only
    Matrix toOutput;
    double alpha = 1;
    bool aligned = false;
    Rect bounds;  // output pixels it may touch
    bool operator==(const Drawn& o) const {
      return id == o.id && raster == o.raster && alpha == o.alpha && aligned == o.aligned &&
             toOutput.a == o.toOutput.a && toOutput.b == o.toOutput.b &&
             toOutput.c == o.toOutput.c && toOutput.d == o.toOutput.d &&
             toOutput.tx == o.toOutput.tx && toOutput.ty == o.toOutput.ty;
    }
  };

  // A leaf shown on the output this frame, in drawing order.
  struct Shown {
    const Node* leaf;
    Matrix matrix;
    double alpha;
  };

  void collect(const Node& node, const Matrix& parent, double parentAlpha, bool shown);
  void collectLeaf(const Node& leaf, const Matrix& m, double alpha, double nowMs);
  void findDamage(const Stage& stage, bool everything);

  DrawBackend& backend_;
  LeafCache cache_;
  Viewport view_;
  uint64_t frame_ = 0;
  std::optional<uint64_t> composedChanges_;
  std::optional<double> restDue_;
  std::vector<Shown> shown_;
  std::vector<LeafCache::Want> wants_;
  std::vector<Drawn> drawn_, previous_;
  Damage damage_;
};

// Lays out the text blocks the stage shows now (opening the faces they need), so that a first
// frame composed later does not wait for shaping: start-up does this while the display opens.
void layOutShownText(const Stage& stage);

}  // namespace stage
