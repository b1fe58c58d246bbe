#pragma once
// The operating system through SDL, for the real application.
#include <SDL.h>

#include <string>
#include <vector>

#include "stage/platform/platform.h"

namespace stage {

class SdlPlatform : public Platform {
 public:
  // The window comes once it is made; a full screen asked for before then is applied to it.
  void setWindow(SDL_Window* window);

  std::string osName() const override;  // "Windows", "Linux", "Mac OS X", "Android", ...
  void requestFullScreen() override;
  void leaveFullScreen() override;
  bool fullScreen() const override;
  // "quit" ends the application, as closing its window would; every command is kept.
  void sendHostCommand(const std::string& command) override;
  void exitApplication() override;
  bool exited() const override { return exited_; }
  void debugLine(const std::string& line) override;

  const std::vector<std::string>& hostCommands() const { return hostCommands_; }

 private:
  void applyFullScreen();
  void pushQuit();

  SDL_Window* window_ = nullptr;
  bool wantFullScreen_ = false, exited_ = false;
  std::vector<std::string> hostCommands_;
};

}  // namespace stage
