#pragma once
// The real window: shows a player's stage letterboxed at the display's pixel density, feeds it
// mouse, touch, keys and wall time, and presents only when something changed.
#include <SDL.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "stage/core/result.h"
#include "stage/platform/sdl_platform.h"
#include "stage/player.h"
#include "stage/text/text_engine.h"
#include "stage/window/drawing_path.h"

namespace stage {

struct WindowOptions {
  std::string title;
  bool fullScreen = true;  // desktop full screen; Escape gives a window back
  // Nothing: by what the machine has, unless the environment asks for one.
  std::optional<DrawingPath> drawing;
  // Called once the first frame is on the screen: start-up work that frame does not need.
  std::function<void()> afterFirstFrame;
  // Ready once another thread has finished with the stage (laying out its first texts): the
  // window opens meanwhile, and its first frame waits for it.
  std::shared_future<void> stageReady;
  // Called on every turn of the loop, after the events and before the frame (the authoring
  // mode takes saved files in here).
  std::function<void()> eachTurn;
};

class WindowHost {
 public:
  // SDL's video subsystem must be started. The platform is given the window.
  static Result<std::unique_ptr<WindowHost>> open(Player& player, TextEngine& text,
                                                  SdlPlatform& platform,
                                                  const WindowOptions& options);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Until the window is closed or the unit quits.
  void run();

  struct Impl;

 private:
  explicit WindowHost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace stage
