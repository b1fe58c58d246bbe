/*
 * Splits a large drawing operation into bands of rows that share the target's pixels but no Cairo
 * object. draw() builds a surface and a clipped context for each band on the calling thread, runs
 * the drawing on the pool, then drops the contexts before telling the target that its pixels
 * changed. rows() makes the same split for work that needs no Cairo context.
 */
#include "stage/render/cairo_bands.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace stage {

namespace {

// A band this short is not worth a thread's wake-up.
constexpr int kMinBandRows = 32;
constexpr int kThreads = int(kRasterHelpers) + 1;
// Two bands a thread: on a busy machine a helper that wakes late leaves its bands to the others,
// and one put off while drawing holds up the frame by half its share only.
constexpr int kBandsPerThread = 2;

}  // namespace

// 100 rows give 100 / 32 = 3 bands if the threads allow it; 20 rows give 0, raised to 1, so
// callers can divide by the result. hardware_concurrency() may report 0, which counts as one
// thread.
int bandCount(int rows) {
  int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, kThreads);
  return std::clamp(rows / kMinBandRows, 1, threads * kBandsPerThread);
}

CairoSurface samePixels(cairo_surface_t* s) {
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE || !cairo_image_surface_get_data(s))
    return nullptr;
  CairoSurface own(cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(s), cairo_image_surface_get_format(s),
      cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
      cairo_image_surface_get_stride(s)));
  double dx, dy;
  cairo_surface_get_device_offset(s, &dx, &dy);
  cairo_surface_set_device_offset(own.get(), dx, dy);
  return own;
}

void clipTo(cairo_t* cr, const std::vector<std::vector<Rect>>& clips) {
  // The rectangles are output pixels, so a matrix left on the context must not move them.
  // Successive cairo_clip calls intersect.
  cairo_identity_matrix(cr);
  for (const std::vector<Rect>& list : clips) {
    cairo_new_path(cr);
    for (const Rect& r : list) cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_clip(cr);  // an empty list clips everything away
  }
}

Bands::Bands() : pool_(kRasterHelpers) {}

bool Bands::draw(cairo_surface_t* target, const std::vector<std::vector<Rect>>& clips,
                 const Rect& area, const Draw& draw) {
  double x0 = std::floor(area.x), x1 = std::ceil(area.x + area.w);
  int top = int(std::floor(area.y)), bottom = int(std::ceil(area.y + area.h));
  int bands = bandCount(bottom - top);
  std::vector<CairoSurface> surfaces;
  std::vector<CairoContext> contexts;
  for (int b = 0; b < bands; ++b) {
    CairoSurface own = samePixels(target);
    if (!own) return false;
    CairoContext cr(cairo_create(own.get()));
    clipTo(cr.get(), clips);
    // Each band ends where the next begins: 100 rows from 0 in 3 bands split at 33 and 66, so no
    // row is missed or blended twice.
    int y0 = top + (bottom - top) * b / bands, y1 = top + (bottom - top) * (b + 1) / bands;
    cairo_new_path(cr.get());
    cairo_rectangle(cr.get(), x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr.get());
    surfaces.push_back(std::move(own));
    contexts.push_back(std::move(cr));
  }
  // Pending drawing on the target must reach memory before the bands' surfaces write there.
  cairo_surface_flush(target);
  std::vector<RasterPool::Task> tasks;
  for (CairoContext& cr : contexts) tasks.push_back([&draw, c = cr.get()] { draw(c, true); });
  pool_.run(tasks);
  contexts.clear();
  for (CairoSurface& s : surfaces) cairo_surface_flush(s.get());
  cairo_surface_mark_dirty(target);
  return true;
}

void Bands::rows(int top, int bottom, const std::function<void(int, int)>& rows) {
  int bands = bandCount(bottom - top);
  std::vector<RasterPool::Task> tasks;
  for (int b = 0; b < bands; ++b) {
    int y0 = top + (bottom - top) * b / bands, y1 = top + (bottom - top) * (b + 1) / bands;
    tasks.push_back([&rows, y0, y1] { rows(y0, y1); });
  }
  pool_.run(tasks);
}

}  // namespace stage
