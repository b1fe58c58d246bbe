#include "stage/render/snapshot.h"

#include <SDL.h>
#include <cairo.h>

#include <cmath>
#include <memory>

#include "stage/render/compositor.h"
#include "stage/render/leaf_raster.h"
#include "stage/render/offscreen_target.h"

namespace stage {

Status writeSnapshot(Stage& stage, TextEngine& text, const std::string& file) {
  int w = static_cast<int>(std::lround(stage.config().width));
  int h = static_cast<int>(std::lround(stage.config().height));
  auto target = OffscreenTarget::make(w, h);
  if (!target) return Error{file, 0, target.error().message};
  Compositor compositor(target.value()->renderer(), text);
  compositor.compose(stage, letterbox(w, h, w, h), stage.now());
  SDL_Surface* pixels = target.value()->finish();
  CairoSurface image(cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(pixels->pixels), CAIRO_FORMAT_RGB24, w, h, pixels->pitch));
  cairo_status_t st = cairo_surface_write_to_png(image.get(), file.c_str());
  if (st != CAIRO_STATUS_SUCCESS) return Error{file, 0, cairo_status_to_string(st)};
  return ok();
}

}  // namespace stage
