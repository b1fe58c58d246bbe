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
#include "stage/movie/files.h"
#include "stage/platform/curl_fetcher.h"
#include "stage/platform/library_cache.h"
#include "stage/platform/sdl_platform.h"
#include "stage/platform/seeded_random.h"
#include "stage/player.h"
#include "stage/reload/live_edits.h"
#include "stage/render/compositor.h"
#include "stage/text/text_engine.h"
#include "stage/window/display.h"
#include "stage/window/window_host.h"

namespace {

constexpr const char* kTitle = "courseware";

int fail(const std::string& message) {
  std::cerr << kTitle << ": " << message << "\n";
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, message.c_str(), nullptr);
  return 1;
}

// With `watch`, for authors: each file of the folder saved is taken into the running unit.
int runUnit(bool watch) {
  std::string dir = stage::AppFolder::executableDir();
  auto text = stage::TextEngine::open(dir);
  if (!text) return fail(text.error().describe());

  // The sound device is opened once the first frame is on the screen; until then sounds wait.
  stage::LateAudio audio;
  stage::SdlPlatform platform;
  stage::SeededRandom random;
  stage::BehaviourRegistry registry;
  unit::registerBehaviours(registry);
  stage::AppFolder folder(dir);
  stage::ReadLog log(folder);  // read through only when watching
  const stage::Files& files = watch ? static_cast<const stage::Files&>(log) : folder;
  stage::CurlFetcher fetcher;     // outlives the player, whose movies may have downloads in flight
  stage::LibraryCache libraries;  // copies accepted in this run
  stage::Services services;
  services.audio = &audio;
  services.platform = &platform;
  services.random = &random;
  services.text = text.value().get();
  services.faces = text.value().get();
  services.fetcher = &fetcher;
  services.libraries = &libraries;
  stage::Player player(files, registry, services);
  // The movie is read while SDL opens the display, and the texts of its first screen are laid
  // out while the window opens: none waits for another. Until `laidOut`, nothing else touches
  // the player, the text engine or the platform; the window's first frame waits for it.
  std::promise<stage::Status> read;
  std::promise<void> shaped;
  std::shared_future<void> laidOut = shaped.get_future().share();
  auto opening = std::async(std::launch::async, [&] {
    stage::Status opened = player.open(unit::kUnitMovie);
    read.set_value(opened);
    if (opened) stage::layOutShownText(player.stage());
    shaped.set_value();
  });
  stage::Status display = stage::openDisplay();
  // A movie that cannot be read is reported even where there is no display.
  if (auto opened = read.get_future().get(); !opened) return fail(opened.error().describe());
  if (!display) return fail(display.error().describe());
  auto openSound = [&audio, &dir] {
    auto mixer = stage::MixerAudio::open(dir);
    if (mixer) return audio.attach(std::move(mixer.value()));
    std::cerr << kTitle << ": " << mixer.error().describe() << "; continuing without sound\n";
    audio.attach(nullptr);
  };
  stage::WindowOptions options{kTitle, true, std::nullopt, openSound, laidOut, nullptr};
  std::unique_ptr<stage::LiveEdits> live;
  if (watch) {
    auto watching = stage::LiveEdits::watch(dir, player, log, registry, *text.value());
    if (!watching) return fail(watching.error().describe());
    live = std::move(watching.value());
    options.eachTurn = [&live] { live->takeSaved(0); };
  }
  auto host = stage::WindowHost::open(player, *text.value(), platform, options);
  if (!host) return fail(host.error().describe());
  host.value()->run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool watch = argc == 2 && std::string(argv[1]) == "--watch";
  if (argc > 1 && !watch) {
    std::cerr << "usage: " << kTitle << " [--watch]\n";
    return 2;
  }
  stage::prepareDisplay();
  // Real pixels on Windows too, so that the stage is rasterized at the display's density.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  int status = runUnit(watch);  // everything made there is gone before SDL stops
  SDL_Quit();
  return status;
}
