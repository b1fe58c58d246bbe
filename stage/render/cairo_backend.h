#pragma once
// Composes the leaves' Cairo images straight into a Cairo image in memory: pixman's SIMD paths make
// copies and constant-alpha fades cheap where SDL's software renderer is slow. The frame is what
// snapshots write; without a GPU it is the window's own surface. Any affine matrix, skew too.
#include <cairo.h>

#include "stage/render/draw_backend.h"

namespace stage {

class CairoBackend : public DrawBackend {
 public:
  int maxImageSide() const override;
  bool takesCoverage() const override { return true; }
  std::optional<LeafImage> adopt(LeafRaster raster) override;
  bool keepsFrame() const override { return kept_; }
  bool framePending(int outputWidth, int outputHeight) const override;
  void prepareFrame(int outputWidth, int outputHeight) override;
  void begin(int outputWidth, int outputHeight, const SDL_Rect& stage, const Damage& damage,
             Color paper) override;
  void draw(const LeafImage& image, const Matrix& toOutput, Sampling sampling,
            double alpha) override;
  void pushClip(const std::vector<Rect>& outputRects) override;
  void popClip() override;
  void fill(const Rect& outputRect, Color color, double alpha) override;
  bool drawsFigures() const override { return true; }
  void drawFigure(const ShapeData& figure, const Matrix& toOutput, const Rect& clip,
                  double alpha) override;
  bool drawsLayers() const override { return true; }
  void beginLayer() override;
  void endLayer(const Matrix& toOutput, double alpha,
                const std::optional<std::vector<Rect>>& clip) override;
  void end() override;

  // Composes into 32-bit xRGB memory the caller owns (a window's own surface: no frame of its
  // own, no copy), which stays valid until the next call or the backend goes; null pixels: a
  // frame of its own again, made at the next frame's size. Either way that frame is drawn whole.
  void target(unsigned char* pixels, int width, int height, int stride);
  bool targeted() const { return targeted_; }

  // The last frame composed, opaque RGB24 at the output's size; null before the first.
  cairo_surface_t* frame() const { return frame_.get(); }

 private:
  CairoSurface frame_;
  CairoContext cr_;        // draws into frame_
  bool kept_ = false;      // frame_ holds the last frame drawn
  bool targeted_ = false;  // frame_ is the caller's memory
};

}  // namespace stage
