/*
 * Carries out full-screen, quit and logging requests through SDL. The wish for full screen is
 * remembered apart from the window, so it can be made before setWindow(). Quitting only posts an
 * event, which the application's event loop has to act on.
 */
#include "stage/platform/sdl_platform.h"

namespace stage {

void SdlPlatform::setWindow(SDL_Window* window) {
  window_ = window;
  if (wantFullScreen_) applyFullScreen();
}

std::string SdlPlatform::osName() const {
  return SDL_GetPlatform();
}

void SdlPlatform::requestFullScreen() {
  wantFullScreen_ = true;
  applyFullScreen();
}

void SdlPlatform::leaveFullScreen() {
  wantFullScreen_ = false;
  applyFullScreen();
}

bool SdlPlatform::fullScreen() const {
  if (!window_) return wantFullScreen_;
  // Asks SDL rather than the wish, so a refused change is not reported as done.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlPlatform::applyFullScreen() {
  if (!window_) return;
  const Uint32 mode = wantFullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  if (SDL_SetWindowFullscreen(window_, mode) != 0) {
    debugLine(std::string("cannot change full screen: ") + SDL_GetError());
  }
}

void SdlPlatform::sendHostCommand(const std::string& command) {
  hostCommands_.push_back(command);
  if (command == "quit") pushQuit();
}

void SdlPlatform::exitApplication() {
  // exited() is true at once, before the event is handled.
  exited_ = true;
  pushQuit();
}

void SdlPlatform::pushQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  if (SDL_PushEvent(&quit) < 0) debugLine(std::string("cannot post quit: ") + SDL_GetError());
}

void SdlPlatform::debugLine(const std::string& line) {
  // The line goes in as an argument, so a '%' in it is not read as a format.
  SDL_Log("%s", line.c_str());
}

}  // namespace stage
