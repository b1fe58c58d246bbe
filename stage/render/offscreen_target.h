#pragma once
// An SDL software renderer drawing into a surface in memory: the SDL backend without a window.
#include <SDL.h>

#include <memory>

#include "stage/core/result.h"

namespace stage {

class OffscreenTarget {
 public:
  static Result<std::unique_ptr<OffscreenTarget>> make(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  // Runs every queued drawing command; the pixels are ARGB8888, opaque.
  SDL_Surface* finish();

 private:
  OffscreenTarget(SDL_Surface* s, SDL_Renderer* r) : surface_(s), renderer_(r) {}
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

}  // namespace stage
