#pragma once
// Rasterizes one leaf (shape, text block, picture) with Cairo at a device scale.
#include <cairo.h>

#include <memory>
#include <optional>

#include "stage/core/color.h"
#include "stage/core/geometry.h"
#include "stage/display/node.h"
#include "stage/display/shape.h"
#include "stage/text/text_engine.h"

namespace stage {

class PixelBuffers;

struct CairoSurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceFree>;
struct CairoFree {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoContext = std::unique_ptr<cairo_t, CairoFree>;

struct LeafRaster {
  CairoSurface surface;       // ARGB32, premultiplied, pixel (0,0) at `origin`; A8 with a tint
  std::optional<Color> tint;  // the surface is the coverage of this one opaque colour
  Point origin;               // in the leaf's local units
  double scale = 1;           // pixels per local unit
};

// Replaces the current path with a figure's outline.
void addPath(cairo_t* cr, const std::vector<PathOp>& ops);
// Fills and strokes a shape's figures in the context's user space (its local units).
void drawShape(cairo_t* cr, const ShapeData& data);

// The local area a leaf draws into; text gets room for marks that reach outside its box.
Rect drawnBounds(const Node& leaf);

// All one rasterization needs, taken from the leaf on the main thread, so that a job on another
// thread reads neither the node nor the text engine's caches.
struct RasterJob {
  NodeKind kind = NodeKind::Group;
  Rect bounds;       // drawnBounds, cut to the region when there is one
  double scale = 1;  // clamped so that no side exceeds the backend's longest
  std::shared_ptr<const ShapeData> shape;
  std::shared_ptr<const std::vector<unsigned char>> png;
  Rect pictureBox;
  std::optional<TextDrawing> text;
  bool coverage = false;  // the text (one colour) drawn as its coverage, a byte a pixel
};

// Nothing for a node that draws nothing (or an empty area); `scale` is clamped so that no side
// exceeds `maxSide` pixels. With a region (local units), only that part of the leaf is drawn.
// Lays a text block out if need be: on the main thread. With `textAsCoverage`, a text block is
// drawn as its coverage alone (A8), a quarter of the memory.
std::optional<RasterJob> rasterJobFor(const Node& leaf, double scale, int maxSide, TextEngine& text,
                                      std::optional<Rect> region = std::nullopt,
                                      bool textAsCoverage = false);
// From any thread. The pixels come from `buffers`, else from fresh memory.
std::optional<LeafRaster> rasterize(const RasterJob& job, TextEngine& text, PixelBuffers* buffers);
// The same in two steps, so that a large figure is drawn in bands on several threads at once:
// the cleared raster rasterize() would draw into, then the rows [top, bottom) of its pixels, each
// band through a surface of its own.
std::optional<LeafRaster> blankRaster(const RasterJob& job, PixelBuffers* buffers);
void drawRows(const RasterJob& job, TextEngine& text, cairo_surface_t* pixels, int top, int bottom);

}  // namespace stage
