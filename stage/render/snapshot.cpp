/*
 * Composes one frame of the stage in memory and writes it out as an image, returning an error that
 * names the file if either step fails.
 */
#include "stage/render/snapshot.h"

#include <cairo.h>

#include <cmath>

#include "stage/render/cairo_backend.h"
#include "stage/render/compositor.h"

namespace stage {

Status writeSnapshot(Stage& stage, TextEngine& text, const std::string& file) {
  int w = static_cast<int>(std::lround(stage.config().width));
  int h = static_cast<int>(std::lround(stage.config().height));
  CairoBackend backend;
  {
    // The compositor ends with this block, while the backend declared outside it still holds the
    // frame read below.
    Compositor compositor(backend, text);
    compositor.compose(stage, letterbox(w, h, w, h), stage.now());
  }
  cairo_surface_t* frame = backend.frame();
  if (cairo_status_t st = cairo_surface_status(frame); st != CAIRO_STATUS_SUCCESS) {
    return Error{file, 0, std::string("no off-screen image: ") + cairo_status_to_string(st)};
  }
  cairo_status_t st = cairo_surface_write_to_png(frame, file.c_str());
  if (st != CAIRO_STATUS_SUCCESS) return Error{file, 0, cairo_status_to_string(st)};
  return ok();
}

}  // namespace stage
