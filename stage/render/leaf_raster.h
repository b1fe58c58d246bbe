#pragma once
// Rasterizes one leaf (shape, text block, picture) with Cairo at a device scale.
#include <cairo.h>

#include <memory>
#include <optional>

#include "stage/core/color.h"
#include "stage/core/geometry.h"
#include "stage/display/node.h"
#include "stage/display/shape.h"

namespace stage {

class PixelBuffers;
class TextEngine;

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

// Nothing for a node that draws nothing (or an empty area); `scale` is clamped so that no side
// exceeds `maxSide` pixels. With a region (local units), only that part of the leaf is drawn.
// The pixels come from `buffers`, else from fresh memory. With `textAsCoverage`, a text block (one
// colour) is drawn as its coverage alone, a byte a pixel instead of four.
std::optional<LeafRaster> rasterizeLeaf(const Node& leaf, double scale, int maxSide,
                                        TextEngine& text, PixelBuffers* buffers,
                                        std::optional<Rect> region = std::nullopt,
                                        bool textAsCoverage = false);

}  // namespace stage
