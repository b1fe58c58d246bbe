/*
 * Sets the environment SDL will start in, then starts its video and event subsystems, turning a
 * failure into an Error with SDL's message.
 */
#include "stage/window/display.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace stage {

void prepareDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
  setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
}

Status openDisplay() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return Error{"", 0, std::string("cannot open the display: ") + SDL_GetError()};
  }
  return ok();
}

}  // namespace stage
