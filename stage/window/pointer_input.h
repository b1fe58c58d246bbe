#pragma once
// Mouse and touch, from window coordinates to stage coordinates through the letterbox.
// One pointer: the first finger down drives it until it lifts; other fingers are ignored.
#include <SDL.h>

#include <optional>

#include "stage/render/viewport.h"
#include "stage/stage.h"

namespace stage {

class PointerInput {
 public:
  // Feeds the event to the stage; false when it is not a pointer event.
  bool handle(const SDL_Event& e, Stage& stage, const Viewport& view, SDL_Window* window);

 private:
  std::optional<SDL_FingerID> finger_;
};

}  // namespace stage
