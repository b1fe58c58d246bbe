#pragma once
// Mouse and touch, from window coordinates to stage coordinates through the letterbox.
// Fingers go to the stage, which lets the first drive the pointer and reads gestures from all.
#include <SDL.h>

#include "stage/render/viewport.h"
#include "stage/stage.h"

namespace stage {

class PointerInput {
 public:
  // Feeds the event to the stage; false when it is not a pointer event.
  bool handle(const SDL_Event& e, Stage& stage, const Viewport& view, SDL_Window* window);
};

}  // namespace stage
