#pragma once
// What the window draws with. On a GPU renderer the leaves go to it as textures; on a software
// renderer (no GPU, Xvfb) Cairo composes the frame in memory and it is uploaded once per frame,
// since SDL's software blending of faded copies is several times slower.
#include <SDL.h>

#include <memory>

#include "stage/render/cairo_backend.h"
#include "stage/render/sdl_backend.h"

namespace stage {

class WindowCanvas {
 public:
  explicit WindowCanvas(SDL_Renderer* renderer);

  DrawBackend& backend();
  // Shows the frame just composed.
  void present();

 private:
  SDL_Renderer* renderer_;
  std::unique_ptr<SdlBackend> gpu_;                      // when the renderer is accelerated
  std::unique_ptr<CairoBackend> memory_;                 // otherwise
  std::unique_ptr<SDL_Texture, SdlTextureFree> upload_;  // streaming, the output's size
  int uploadWidth_ = 0, uploadHeight_ = 0;
};

}  // namespace stage
