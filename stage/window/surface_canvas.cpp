#include "stage/window/surface_canvas.h"

#include <string>

namespace stage {

Status SurfaceCanvas::attach(SDL_Window* window) {
  // Otherwise SDL backs the surface with a GL texture of its own, which is what this path avoids.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!SDL_GetWindowSurface(window)) {
    return Error{"", 0, std::string("cannot draw in the window: ") + SDL_GetError()};
  }
  window_ = window;
  return ok();
}

SDL_Point SurfaceCanvas::outputSize() {
  // Made afresh by SDL after the window changes size.
  SDL_Surface* s = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  return s ? SDL_Point{s->w, s->h} : SDL_Point{0, 0};
}

SDL_Surface* SurfaceCanvas::frameSurface() {
  cairo_surface_t* frame = backend_.frame();
  if (!frame || cairo_surface_status(frame) != CAIRO_STATUS_SUCCESS) return nullptr;
  unsigned char* pixels = cairo_image_surface_get_data(frame);
  int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
  int stride = cairo_image_surface_get_stride(frame);
  if (!frame_ || frame_->pixels != pixels || frame_->w != w || frame_->h != h ||
      frame_->pitch != stride) {
    // Cairo's RGB24 is SDL's RGB888: 32-bit words, the top byte unused.
    frame_.reset(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, stride, SDL_PIXELFORMAT_RGB888));
  }
  return frame_.get();
}

void SurfaceCanvas::present(const Damage& drawn, bool everything) {
  SDL_Surface* window = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  SDL_Surface* frame = frameSurface();
  // A size change since the compose: the next frame is drawn whole at the new size.
  if (!window || !frame || window->w != frame->w || window->h != frame->h) return;
  Damage all = Damage::whole(frame->w, frame->h);
  const Damage& shown = everything ? all : drawn;
  for (SDL_Rect r : shown.rects()) {
    SDL_Rect to = r;
    SDL_BlitSurface(frame, &r, window, &to);
  }
  if (!shown.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, shown.rects().data(), int(shown.rects().size()));
  }
}

}  // namespace stage
