// courseware: the unit in a real window, with real sound.
#include <SDL.h>

#include <future>
#include <iostream>
#include <memory>
#include <string>

#include "app/unit_behaviours.h"
#include "app/unit_files.h"
#include "stage/audio/late_audio.h"
#include "stage/audio/mixer_audio.h"
#include "stage/core/app_folder.h"
#include "stage/core/guarded.h"
#include "stage/display/clip.h"
#include "stage/platform/sdl_platform.h"
#include "stage/platform/single_instance.h"
#include "stage/platform/user_cache_folder.h"
#include "stage/reload/live_edits.h"
#include "stage/render/compositor.h"
#include "stage/runtime.h"
#include "stage/window/display.h"
#include "stage/window/window_host.h"
#include "unit_title.h"

namespace {

// The unit's name, as its movie gives it (written in at the build), for what is shown before the
// movie is read; the window's title is the movie's own, read again with the movie.
constexpr const char* kTitle = UNIT_TITLE;
// The program's own name: its messages on the console, its usage and its one instance's lock.
constexpr const char* kProgram = "courseware";
constexpr const char* kTitleSetting = "windowTitle";

void showError(const std::string& message) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, message.c_str(), nullptr);
}

int fail(const std::string& message) {
  std::cerr << kProgram << ": " << message << "\n";
  showError(message);
  return 1;
}

// With `watch`, for authors: each file of the folder saved is taken into the running unit.
int runUnit(bool watch) {
  // The sound device is opened once the first frame is on the screen; until then sounds wait.
  stage::LateAudio audio;
  stage::SdlPlatform platform;
  std::string dir = stage::AppFolder::executableDir();
  stage::Runtime::Options options;
  options.appDir = dir;
  options.behaviours = unit::registerBehaviours;
  options.noteReads = watch;
  options.cacheFolder = stage::userCacheFolder("courseware");
  auto runtime = stage::Runtime::open(std::move(options), audio, platform);
  if (!runtime) return fail(runtime.error().describe());
  stage::Player& player = runtime.value()->player();
  stage::TextEngine& text = runtime.value()->text();
  // The movie is read while SDL opens the display, and the texts of its first screen are laid
  // out while the window opens: none waits for another. Until `laidOut`, nothing else touches
  // the player, the text engine or the platform; the window's first frame waits for it.
  std::promise<stage::Status> read;
  std::promise<void> shaped;
  std::shared_future<void> laidOut = shaped.get_future().share();
  std::string title = kTitle;
  auto opening = std::async(std::launch::async, [&] {
    // Both promises are kept whatever happens here: the main thread waits on them.
    stage::Status opened =
        stage::attempt(unit::kUnitMovie, [&] { return player.open(unit::kUnitMovie); });
    if (auto* root = opened ? dynamic_cast<stage::Clip*>(player.stage().root()) : nullptr)
      title = root->setting(kTitleSetting).value_or(kTitle);
    read.set_value(opened);
    // Laying out ahead only saves the first frame time: if it fails, that frame lays out and
    // meets the fault on the main thread, where it is reported.
    if (opened) {
      (void)stage::attempt("", [&] {
        stage::layOutShownText(player.stage());
        return stage::ok();
      });
    }
    shaped.set_value();
  });
  stage::Status display = stage::openDisplay();
  // A movie that cannot be read is reported even where there is no display.
  if (auto opened = read.get_future().get(); !opened) return fail(opened.error().describe());
  if (!display) return fail(display.error().describe());
  auto openSound = [&audio, &dir] {
    auto mixer = stage::MixerAudio::open(dir);
    if (mixer) return audio.attach(std::move(mixer.value()));
    std::cerr << kProgram << ": " << mixer.error().describe() << "; continuing without sound\n";
    audio.attach(nullptr);
  };
  stage::WindowOptions window{title, true, std::nullopt, openSound, laidOut, nullptr};
  std::unique_ptr<stage::LiveEdits> live;
  if (watch) {
    auto watching = runtime.value()->watchEdits();
    if (!watching) return fail(watching.error().describe());
    live = std::move(watching.value());
    window.eachTurn = [&live] { live->takeSaved(0); };
  }
  auto host = stage::WindowHost::open(player, text, platform, window);
  if (!host) return fail(host.error().describe());
  host.value()->run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool watch = argc == 2 && std::string(argv[1]) == "--watch";
  if (argc > 1 && !watch) {
    std::cerr << "usage: " << kProgram << " [--watch]\n";
    return 2;
  }
  // A second start brings the running unit to the front and ends.
  auto instance = stage::SingleInstance::claim(kProgram);
  if (!instance) return 0;
  stage::prepareDisplay();
  // Real pixels on Windows too, so that the stage is rasterized at the display's density.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // Everything made in runUnit is gone before SDL stops.
  int status = stage::guardedMain(
      kProgram, [watch] { return runUnit(watch); }, showError);
  SDL_Quit();
  return status;
}
