// courseware-driver: the application headless, one command a line on standard input, one JSON
// answer a line on standard output.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/unit_behaviours.h"
#include "app/unit_files.h"
#include "stage/audio/recording_audio.h"
#include "stage/core/guarded.h"
#include "stage/core/whole_number.h"
#include "stage/driver/driver.h"
#include "stage/platform/recording_platform.h"
#include "stage/reload/live_edits.h"
#include "stage/render/snapshot.h"
#include "stage/runtime.h"

namespace {

// Hands back the exit status, 2 as for the other start-up failures, so that callers can return it
// directly.
int usage() {
  std::cerr << "usage: courseware-driver [--app-dir DIR] [--os NAME] [--seed N] [--movie NAME]"
               " [--setting NAME=VALUE]... [--cache-dir DIR] [--watch]\n";
  return 2;
}

// Returns 0 when the input ends or a command asks to quit, and 2 when the arguments, the runtime
// or the movie fail; exceptions pass through to main().
int run(int argc, char** argv) {
  // The system it runs on unless told otherwise, as the real application would see it.
  std::string appDir, os = SDL_GetPlatform(), movie = unit::kUnitMovie;
  std::optional<uint64_t> seed;
  std::optional<std::filesystem::path> cacheDir;  // none: copies are kept for this run only
  stage::SettingOverrides settings;
  bool watch = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--watch") {
      watch = true;
      continue;
    }
    // Every option but --watch takes a value, so one standing last without it ends here.
    if (i + 1 >= argc) return usage();
    std::string v = argv[++i];
    if (a == "--app-dir") {
      appDir = v;
    } else if (a == "--os") {
      os = v;
    } else if (a == "--seed") {
      seed = stage::parseWholeNumber(v);
      if (!seed) {
        std::cerr << "courseware-driver: --seed takes a whole number, not \"" << v << "\"\n";
        return 2;
      }
    } else if (a == "--movie") {
      movie = v;
    } else if (a == "--cache-dir") {
      cacheDir = std::filesystem::path(std::u8string(v.begin(), v.end()));  // UTF-8 everywhere
    } else if (a == "--setting") {
      // Splits at the first '=', so "a=b=c" sets a to "b=c"; "a=" sets an empty value, while "=b"
      // and "a" are refused.
      size_t eq = v.find('=');
      if (eq == 0 || eq == std::string::npos) return usage();
      settings[v.substr(0, eq)] = v.substr(eq + 1);
    } else {
      return usage();
    }
  }
  if (appDir.empty()) appDir = stage::AppFolder::executableDir();

  // The audio wants the runtime's clock, yet the runtime needs the audio to open. The lambda reads
  // this pointer on each call and gives time 0 until it is set below.
  stage::Runtime* running = nullptr;
  stage::RecordingAudio audio([&] { return running ? running->stage().now() : 0.0; }, appDir);
  stage::RecordingPlatform platform(os);
  stage::Runtime::Options options;
  options.appDir = appDir;
  options.behaviours = unit::registerBehaviours;
  options.seed = seed;
  options.settings = std::move(settings);
  options.noteReads = watch;
  options.cacheFolder = cacheDir;
  // Declared after audio and platform, so it is destroyed before them.
  auto runtime = stage::Runtime::open(std::move(options), audio, platform);
  if (!runtime) {
    std::cerr << "courseware-driver: " << runtime.error().describe() << "\n";
    return 2;
  }
  running = runtime.value().get();
  stage::Player& player = running->player();
  player.movies().waitForReads(true);  // a manual clock: every run shows the same frames
  if (auto s = player.open(movie); !s) {
    std::cerr << "courseware-driver: " << s.error().describe() << "\n";
    return 2;
  }
  // The probes capture locals of run() by reference, so they must not be called after it returns.
  stage::DriverProbes probes;
  probes.soundLog = [&] {
    return stage::SoundLog{{audio.log().begin(), audio.log().end()}, audio.dropped()};
  };
  probes.hostCommands = [&] { return platform.hostCommands(); };
  probes.debugLines = [&] { return platform.debugLines(); };
  probes.snapshot = [&](const std::string& file) {
    return stage::writeSnapshot(player.stage(), running->text(), file);
  };
  std::unique_ptr<stage::LiveEdits> live;
  if (watch) {
    auto watching = running->watchEdits();
    if (!watching) {
      std::cerr << "courseware-driver: " << watching.error().describe() << "\n";
      return 2;
    }
    live = std::move(watching.value());
    // Set only with --watch; otherwise the probe stays empty.
    probes.reload = [&live](double waitMs) {
      auto outcome = live->takeSaved(waitMs);
      // When nothing was saved within waitMs the outcome is empty, and both flags are false: an
      // empty optional never equals Taken.
      return stage::ReloadReport{outcome.has_value(), outcome == stage::Reloader::Outcome::Taken,
                                 live->fault()};
    };
  }
  stage::Driver driver(player, probes);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::string answer;
    try {
      answer = driver.handle(line);
    } catch (...) {
      // The script learns of it in the answer it waits for; then the driver ends, since the
      // stage may be half way through a change.
      nlohmann::ordered_json failed{{"ok", false},
                                    {"error", "the driver failed: " + stage::currentFailure()}};
      // Bytes that are not UTF-8 in the error text are replaced; the default handling would throw
      // again from inside this handler. An indent of -1 keeps the answer on one line.
      std::cout << failed.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                << std::endl;
      throw;
    }
    // The flush matters: output to a pipe is buffered, and a script waiting for this answer before
    // its next command would otherwise wait for ever.
    std::cout << answer << std::endl;
    // Tested after the answer is written, so the command that quits gets its reply too.
    if (driver.quitting()) break;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return stage::guardedMain("courseware-driver", [&] { return run(argc, argv); });
}
