#pragma once
// The window through an accelerated SDL renderer, each leaf a texture: the path for a real GPU.
#include <SDL.h>

#include <memory>

#include "stage/render/sdl_backend.h"
#include "stage/window/window_canvas.h"

namespace stage {

class TextureCanvas : public WindowCanvas {
 public:
  // Nothing when the window gets no accelerated renderer, or when its GL is one of Mesa's
  // software rasterizers and `acceptSoftwareGl` is false. Either way the window may have been
  // made over for GL: open a fresh one for any other path.
  static std::unique_ptr<TextureCanvas> open(SDL_Window* window, bool acceptSoftwareGl);
  ~TextureCanvas() override;

  DrawBackend& backend() override { return *backend_; }
  SDL_Point outputSize() override;
  void present(const Damage& drawn, bool everything) override;
  void restart() override;

 private:
  struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  explicit TextureCanvas(SDL_Renderer* renderer);

  std::unique_ptr<SDL_Renderer, RendererFree> renderer_;
  std::unique_ptr<SdlBackend> backend_;  // its textures go before their renderer
};

}  // namespace stage
