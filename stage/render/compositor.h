#pragma once
// Draws a stage into an SDL renderer: every visible leaf from its cached texture, as a quad placed
// by its stage matrix and faded by its stage alpha. The same code serves the window and the
// off-screen snapshots.
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "stage/render/leaf_cache.h"
#include "stage/render/viewport.h"
#include "stage/stage.h"

namespace stage {

class Compositor {
 public:
  Compositor(SDL_Renderer* renderer, TextEngine& text);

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

  SDL_Renderer* renderer_;
  LeafCache cache_;
  Viewport view_;
  uint64_t frame_ = 0;
  std::optional<uint64_t> composedChanges_;
  std::optional<double> restDue_;
};

}  // namespace stage
