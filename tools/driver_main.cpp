// courseware-driver: the application headless, one command a line on standard input, one JSON
// answer a line on standard output.
#include <SDL.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "app/unit_behaviours.h"
#include "app/unit_files.h"
#include "stage/audio/recording_audio.h"
#include "stage/driver/driver.h"
#include "stage/movie/files.h"
#include "stage/platform/curl_fetcher.h"
#include "stage/platform/library_cache.h"
#include "stage/platform/recording_platform.h"
#include "stage/platform/seeded_random.h"
#include "stage/reload/live_edits.h"
#include "stage/render/snapshot.h"
#include "stage/text/text_engine.h"

namespace {

int usage() {
  std::cerr << "usage: courseware-driver [--app-dir DIR] [--os NAME] [--seed N] [--movie NAME]"
               " [--setting NAME=VALUE]... [--watch]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The system it runs on unless told otherwise, as the real application would see it.
  std::string appDir, os = SDL_GetPlatform(), movie = unit::kUnitMovie;
  std::optional<uint64_t> seed;
  stage::SettingOverrides settings;
  bool watch = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--watch") {
      watch = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    std::string v = argv[++i];
    if (a == "--app-dir") {
      appDir = v;
    } else if (a == "--os") {
      os = v;
    } else if (a == "--seed") {
      seed = std::stoull(v);
    } else if (a == "--movie") {
      movie = v;
    } else if (a == "--setting") {
      size_t eq = v.find('=');
      if (eq == 0 || eq == std::string::npos) return usage();
      settings[v.substr(0, eq)] = v.substr(eq + 1);
    } else {
      return usage();
    }
  }
  if (appDir.empty()) appDir = stage::AppFolder::executableDir();

  auto text = stage::TextEngine::open(appDir);
  if (!text) {
    std::cerr << "courseware-driver: " << text.error().describe() << "\n";
    return 2;
  }
  stage::AppFolder folder(appDir);
  stage::ReadLog log(folder);  // read through only with --watch
  const stage::Files& files = watch ? static_cast<const stage::Files&>(log) : folder;
  stage::Player* playerRef = nullptr;
  stage::RecordingAudio audio([&] { return playerRef ? playerRef->stage().now() : 0.0; }, appDir);
  stage::RecordingPlatform platform(os);
  stage::SeededRandom random = seed ? stage::SeededRandom(*seed) : stage::SeededRandom();
  stage::BehaviourRegistry registry;
  unit::registerBehaviours(registry);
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
  services.settings = &settings;
  stage::Player player(files, registry, services);
  playerRef = &player;
  if (auto s = player.open(movie); !s) {
    std::cerr << "courseware-driver: " << s.error().describe() << "\n";
    return 2;
  }
  stage::DriverProbes probes;
  probes.soundLog = [&] {
    return stage::SoundLog{{audio.log().begin(), audio.log().end()}, audio.dropped()};
  };
  probes.hostCommands = [&] { return platform.hostCommands(); };
  probes.debugLines = [&] { return platform.debugLines(); };
  probes.snapshot = [&](const std::string& file) {
    return stage::writeSnapshot(player.stage(), *text.value(), file);
  };
  std::unique_ptr<stage::LiveEdits> live;
  if (watch) {
    auto watching = stage::LiveEdits::watch(appDir, player, log, registry, *text.value());
    if (!watching) {
      std::cerr << "courseware-driver: " << watching.error().describe() << "\n";
      return 2;
    }
    live = std::move(watching.value());
    probes.reload = [&live](double waitMs) {
      auto outcome = live->takeSaved(waitMs);
      return stage::ReloadReport{outcome.has_value(), outcome == stage::Reloader::Outcome::Taken,
                                 live->fault()};
    };
  }
  stage::Driver driver(player, probes);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::cout << driver.handle(line) << std::endl;
    if (driver.quitting()) break;
  }
  return 0;
}
