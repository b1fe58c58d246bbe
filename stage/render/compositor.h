#pragma once
// Draws a stage onto an output: walks the tree once, and hands every visible leaf's cached image
// to the backend with its stage matrix and stage alpha. The same walk serves the window (either
// backend) and the off-screen snapshots.
#include <cstdint>
#include <optional>
#include <vector>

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
  // Clears the output (bars black, stage white) and draws the stage; the caller presents.
  void compose(const Stage& stage, const Viewport& view, double nowMs);

  const LeafCache& cache() const { return cache_; }

 private:
  void drawTree(const Node& node, const Matrix& parent, double parentAlpha, bool shown,
                double nowMs);
  void drawLeaf(const Node& leaf, const Matrix& m, double alpha, double nowMs);

  DrawBackend& backend_;
  LeafCache cache_;
  Viewport view_;
  uint64_t frame_ = 0;
  std::optional<uint64_t> composedChanges_;
  std::optional<double> restDue_;
  int inEffect_ = 0;              // depth of transition effects around the node being drawn
  std::vector<Rect> clipBounds_;  // the bounds of each clip pushed, within those before it
};

}  // namespace stage
