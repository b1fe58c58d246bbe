#pragma once
// The window without a GPU: Cairo composes the frame straight into the window's own surface
// (pixman's SIMD copies and fades), and only its changed rectangles are shown. A surface of
// another pixel layout gets a frame of Cairo's own, copied into it where it changed.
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
  // The window must have no renderer. Its surface's memory is touched here, on several threads,
  // so that the first frame does not fault it in page by page.
  Status attach(SDL_Window* window);

  DrawBackend& backend() override { return backend_; }
  SDL_Point outputSize() override;
  void present(const Damage& drawn, bool everything) override;
  void restart() override {}  // memory is not lost with a device

 private:
  struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  // The window's surface, which SDL makes afresh after a resize: the backend is aimed at each.
  SDL_Surface* windowSurface();
  SDL_Surface* frameSurface();

  SDL_Window* window_ = nullptr;
  CairoBackend backend_;
  struct Aim {
    SDL_Surface* surface = nullptr;
    void* pixels = nullptr;
    int w = 0, h = 0, pitch = 0;
    bool operator==(const Aim&) const = default;
  } aimed_;
  std::unique_ptr<SDL_Surface, SurfaceFree> frame_;  // the backend's own frame, seen by SDL
};

}  // namespace stage
