#pragma once
// What the window draws with: a backend for the compositor, and the way its frame reaches the
// screen. Either textures through a GPU renderer, or Cairo in memory copied to the window's own
// surface, only where the frame changed.
#include <SDL.h>

#include "stage/render/damage.h"
#include "stage/render/draw_backend.h"

namespace stage {

class WindowCanvas {
 public:
  virtual ~WindowCanvas() = default;

  virtual DrawBackend& backend() = 0;
  // The drawable size in pixels (HiDPI).
  virtual SDL_Point outputSize() = 0;
  // Shows what the last compose drew; `everything` when the window lost its pixels.
  virtual void present(const Damage& drawn, bool everything) = 0;
  // The backend's images are gone (a GPU device reset): make it afresh. Whoever held images of
  // the old one has let them go.
  virtual void restart() = 0;
};

}  // namespace stage
