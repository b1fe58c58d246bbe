#pragma once
// Large drawing operations split into bands of rows, each drawn on a helper thread: a frame or an
// effect's layer at 4K is 8 million pixels to blend, resample or fill. Cairo 1.16 shares an image
// surface's pixman image between the contexts drawing from it and counts its users without
// atomics, so no Cairo object reaches two threads: each band draws through surfaces of its own
// over the same pixels.
#include <cairo.h>

#include <functional>
#include <vector>

#include "stage/core/geometry.h"
#include "stage/render/leaf_raster.h"
#include "stage/render/raster_pool.h"

namespace stage {

// How many bands `rows` rows are drawn in: two a thread (a helper put off by a busy machine holds
// up half its share only), none shorter than is worth a thread's wake-up. Alike for a frame's
// blends and a large figure's rows.
int bandCount(int rows);

// A new image surface over the same pixels as `s`, with its device offset; null when `s` is no
// working image surface.
CairoSurface samePixels(cairo_surface_t* s);

class Bands {
 public:
  // How the operation is drawn: into `cr`, whose target is the band's own surface; `inBand` says
  // that every surface it reads must be one of its own too (samePixels).
  using Draw = std::function<void(cairo_t* cr, bool inBand)>;

  Bands();

  // Draws `draw` into `target` within `area` (output pixels), split into bands of its rows. Each
  // band's context is clipped to every list of `clips` in turn (each the union of its output
  // rectangles), as the context drawing whole would be, and to its own rows. Returns false, having
  // drawn nothing, when `target` cannot be shared.
  bool draw(cairo_surface_t* target, const std::vector<std::vector<Rect>>& clips, const Rect& area,
            const Draw& draw);
  // Runs `rows(y0, y1)` over [top, bottom) in bands, one on this thread.
  void rows(int top, int bottom, const std::function<void(int, int)>& rows);

 private:
  RasterPool pool_;
};

// Clips `cr` to each list in turn, in output pixels.
void clipTo(cairo_t* cr, const std::vector<std::vector<Rect>>& clips);

}  // namespace stage
