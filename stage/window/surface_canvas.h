#pragma once
// The window without a GPU: Cairo composes the frame in memory (pixman's SIMD copies and fades),
// and only its changed rectangles are copied to the window's own surface and shown.
#include <SDL.h>

#include <memory>

#include "stage/core/result.h"
#include "stage/render/cairo_backend.h"
#include "stage/window/window_canvas.h"

namespace stage {

class SurfaceCanvas : public WindowCanvas {
 public:
  // Composing may start before there is a window to show it in.
  SurfaceCanvas() = default;
  // The window must have no renderer.
  Status attach(SDL_Window* window);

  DrawBackend& backend() override { return backend_; }
  SDL_Point outputSize() override;
  void present(const Damage& drawn, bool everything) override;
  void restart() override {}  // memory is not lost with a device

 private:
  struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  SDL_Surface* frameSurface();

  SDL_Window* window_ = nullptr;
  CairoBackend backend_;
  std::unique_ptr<SDL_Surface, SurfaceFree> frame_;  // the backend's frame, seen by SDL
};

}  // namespace stage
