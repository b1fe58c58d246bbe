#pragma once
// How one cached leaf reaches the output. The compositor walks the tree once and hands each leaf to
// a backend: SDL textures for a GPU renderer, or Cairo composing in memory for a software one.
#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "stage/core/color.h"
#include "stage/core/geometry.h"
#include "stage/render/damage.h"
#include "stage/render/leaf_raster.h"

namespace stage {

struct SdlTextureFree {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

enum class Sampling { Aligned, Smooth, Fast };

// A rasterized leaf as a backend keeps it.
struct LeafImage {
  CairoSurface pixels;        // premultiplied, as Cairo made them; the SDL backend lets them go
  std::optional<Color> tint;  // `pixels` is the coverage of this colour (A8)
  std::unique_ptr<SDL_Texture, SdlTextureFree> texture;  // the SDL backend's copy
  int width = 0, height = 0;                             // pixels
  Point origin;                                          // local units of pixel (0,0)
  double scale = 1;                                      // pixels per local unit
};

class DrawBackend {
 public:
  virtual ~DrawBackend() = default;

  // The longest side of a leaf image this backend can draw.
  virtual int maxImageSide() const = 0;
  // Whether adopt() takes text as coverage alone (a tinted A8 raster), a quarter of the memory.
  virtual bool takesCoverage() const { return false; }
  // Makes a fresh raster drawable; nothing if the backend cannot take it.
  virtual std::optional<LeafImage> adopt(LeafRaster raster) = 0;
  // Whether the output still holds the last frame when the next begins, so that only its
  // damaged parts need drawing.
  virtual bool keepsFrame() const = 0;
  // Whether begin() at this size would first have to make its frame: then prepareFrame() makes
  // it, on another thread while the leaves are rasterized, so that the frame's fresh memory is
  // not faulted in while it is drawn. Nothing else touches the backend meanwhile.
  virtual bool framePending(int outputWidth, int outputHeight) const {
    (void)outputWidth;
    (void)outputHeight;
    return false;
  }
  virtual void prepareFrame(int outputWidth, int outputHeight) {
    (void)outputWidth;
    (void)outputHeight;
  }
  // Paints the bars black and `stage` in `paper` (opaque) within `damage`, and clips every leaf
  // that follows to both. A backend that keeps no frame is always given the whole output.
  virtual void begin(int outputWidth, int outputHeight, const SDL_Rect& stage, const Damage& damage,
                     Color paper) = 0;
  // `toOutput` maps the image's pixels to output pixels. Aligned: a shift by whole pixels, perhaps
  // mirrored, one pixel to one pixel; Smooth: resampled at rest (turned, or larger than an image
  // may be); Fast: resampled for a moment (a zoom settling, a transition effect). `alpha` is in
  // (0, 1].
  virtual void draw(const LeafImage& image, const Matrix& toOutput, Sampling sampling,
                    double alpha) = 0;
  // Until the matching popClip, only the union of these output rectangles (within every clip
  // pushed before) is drawn; an empty list hides everything.
  virtual void pushClip(const std::vector<Rect>& outputRects) = 0;
  virtual void popClip() = 0;
  // Whether drawFigure works: large plain figures are then drawn at the output's size each time
  // they are damaged, with no image of their own (a panel at 4K was 18 MB of pixels).
  virtual bool drawsFigures() const { return false; }
  // Draws a shape's figures through `toOutput` (local units to output pixels) within `clip`
  // (output pixels), at the opacity; only where drawsFigures().
  virtual void drawFigure(const ShapeData& figure, const Matrix& toOutput, const Rect& clip,
                          double alpha) {
    (void)figure;
    (void)toOutput;
    (void)clip;
    (void)alpha;
  }
  // Covers an output rectangle with a colour at an opacity (a camera's burst).
  virtual void fill(const Rect& outputRect, Color color, double alpha) = 0;
  // Whether beginLayer works: the compositor decides how to draw an effect before it draws.
  virtual bool drawsLayers() const { return false; }
  // Until endLayer, leaves go to a layer of their own (only where drawsLayers()); endLayer then
  // puts the layer down through `toOutput` at the opacity, within `clip` (output rectangles) when
  // there is one, so that a turned, faded or cut group costs one paint, not one per leaf.
  // `layer` counts the frame's layers in drawing order; `asLastFrame` says that this one holds
  // what it held in the last frame (the same steps). False: the layer still has those pixels,
  // and nothing is drawn into it before its endLayer.
  virtual bool beginLayer(size_t layer, bool asLastFrame) {
    (void)layer;
    (void)asLastFrame;
    return true;
  }
  virtual void endLayer(const Matrix& toOutput, double alpha,
                        const std::optional<std::vector<Rect>>& clip) {
    (void)toOutput;
    (void)alpha;
    (void)clip;
  }
  virtual void end() = 0;
  // Lets go of memory kept for frames to come beyond what the last frame used: an effect's layer
  // is kept from one page turn to the next (a fresh one is faulted in on the frame that starts
  // the effect) until the window has rested a while.
  virtual void letGoOfSpareMemory() {}
};

}  // namespace stage
