/*
 * Pairs a 32-bit memory surface with the software renderer drawing into it, and owns both.
 */
#include "stage/render/offscreen_target.h"

#include <string>

namespace stage {

Result<std::unique_ptr<OffscreenTarget>> OffscreenTarget::make(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return Error{"", 0, std::string("no off-screen surface: ") + SDL_GetError()};
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    // No object owns the surface yet, so it is freed here.
    SDL_FreeSurface(s);
    return Error{"", 0, std::string("no software renderer: ") + SDL_GetError()};
  }
  return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(s, r));
}

OffscreenTarget::~OffscreenTarget() {
  // The renderer goes first, since it draws into the surface.
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

SDL_Surface* OffscreenTarget::finish() {
  // SDL may queue drawing commands; unflushed ones would be missing from the pixels.
  SDL_RenderFlush(renderer_);
  return surface_;
}

}  // namespace stage
