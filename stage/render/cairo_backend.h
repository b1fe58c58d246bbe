#pragma once
// Composes the leaves' Cairo images straight into a Cairo image in memory: pixman's SIMD paths make
// copies and constant-alpha fades cheap where SDL's software renderer is slow. The frame is what
// snapshots write; without a GPU it is the window's own surface. Any affine matrix, skew too.
#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "stage/render/cairo_bands.h"
#include "stage/render/draw_backend.h"
#include "stage/render/pixel_buffers.h"

namespace stage {

class CairoBackend : public DrawBackend {
 public:
  // An operation that reaches this many output pixels (a 4K page in an effect's layer, the
  // layer put down, a burst) is drawn in bands on helper threads.
  static constexpr double kBandedArea = 512 * 1024;
  // On an output smaller than this nothing is banded: waking the helpers for a frame of about a
  // million pixels cost more than it saved (a drawn section move at 1280x800 took twice as long).
  static constexpr double kBandedOutput = 1536 * 1024;
  // Without an area, the threshold follows the output: kBandedArea, or none below kBandedOutput.
  explicit CairoBackend(std::optional<double> bandedArea = {})
      : fixedBandedArea_(bandedArea), bandedArea_(bandedArea.value_or(kBandedArea)) {}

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
  bool beginLayer(size_t layer, bool asLastFrame) override;
  void endLayer(const Matrix& toOutput, double alpha,
                const std::optional<std::vector<Rect>>& clip) override;
  void end() override;
  void letGoOfSpareMemory() override;
  // Bytes of effect layers held, drawn or spare.
  size_t layerBytes() const;

  // Composes into 32-bit xRGB memory the caller owns (a window's own surface: no frame of its
  // own, no copy), which stays valid until the next call or the backend goes; null pixels: a
  // frame of its own again, made at the next frame's size. Either way that frame is drawn whole.
  void target(unsigned char* pixels, int width, int height, int stride);
  bool targeted() const { return targeted_; }

  // The last frame composed, opaque RGB24 at the output's size; null before the first.
  cairo_surface_t* frame() const { return frame_.get(); }

 private:
  // An effect's layer being drawn: its own pixels over the area its clip allows.
  struct Layer {
    CairoSurface surface;
    CairoContext cr;
    double x0, y0, x1, y1;  // the clip's extents, output pixels
    size_t index = 0;       // in layerMemory_
  };
  // Pixel memory of the frame's layers, in drawing order: kept from frame to frame while an
  // effect runs (a 4K layer is 33 MB, and fresh memory costs a fault a page), let go after a
  // frame with fewer. What it holds is kept too: a page held still under an effect is the same
  // layer every frame.
  struct LayerMemory {
    PixelMemory bytes;  // a mapping of its own when large: let go, it leaves at once
    size_t size = 0;
    bool holds = false;  // a whole layer, drawn within `clips` over `area`
    std::vector<std::vector<Rect>> clips;
    double area[4] = {};
  };

  cairo_t* cr() const { return layers_.empty() ? cr_.get() : layers_.back().cr.get(); }
  // Draws into the current context, or, when `bandable`, in bands over its pixels if what `reach`
  // (output pixels) covers within the clips is large.
  void drawWithin(const Rect& reach, const Bands::Draw& draw, bool bandable = true);
  void fillPixels(cairo_surface_t* s, const SDL_Rect& r, uint32_t value);

  std::optional<double> fixedBandedArea_;
  double bandedArea_;
  CairoSurface frame_;
  CairoContext cr_;        // draws into frame_
  bool kept_ = false;      // frame_ holds the last frame drawn
  bool targeted_ = false;  // frame_ is the caller's memory
  // The clips in force, outermost first (the damage, the stage, then each pushed): a layer's or a
  // band's own context is clipped to them all.
  std::vector<std::vector<Rect>> clips_;
  std::vector<Layer> layers_;
  std::vector<LayerMemory> layerMemory_;
  size_t layersDrawn_ = 0;  // this frame
  Bands bands_;
};

}  // namespace stage
