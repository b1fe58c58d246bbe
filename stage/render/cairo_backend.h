#pragma once
// Composes the leaves' Cairo images straight into a Cairo image in memory: pixman's SIMD paths make
// copies and constant-alpha fades cheap where SDL's software renderer is slow. The frame is what
// snapshots write and what the window uploads when it has no GPU. Any affine matrix, skew too.
#include <cairo.h>

#include "stage/render/draw_backend.h"

namespace stage {

class CairoBackend : public DrawBackend {
 public:
  int maxImageSide() const override;
  std::optional<LeafImage> adopt(LeafRaster raster) override;
  bool keepsFrame() const override { return true; }
  void begin(int outputWidth, int outputHeight, const SDL_Rect& stage,
             const Damage& damage) override;
  void draw(const LeafImage& image, const Matrix& toOutput, bool aligned, double alpha) override;
  void end() override;

  // The last frame composed, opaque RGB24 at the output's size; null before the first.
  cairo_surface_t* frame() const { return frame_.get(); }

 private:
  CairoSurface frame_;
  CairoContext cr_;  // draws into frame_
};

}  // namespace stage
