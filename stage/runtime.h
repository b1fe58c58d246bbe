#pragma once
// Everything a movie plays with, made and wired in one place for every host (the window, the
// driver, the benchmarks): the text engine as the stage's measurer and face registry, the
// application's folder, downloads and the copies they accepted, the random source, the player.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "stage/core/app_folder.h"
#include "stage/core/result.h"
#include "stage/movie/behaviours.h"
#include "stage/platform/library_cache.h"
#include "stage/platform/seeded_random.h"
#include "stage/player.h"
#include "stage/reload/read_log.h"
#include "stage/text/text_engine.h"

namespace stage {

class Audio;
class Fetcher;
class LiveEdits;
class Platform;

class Runtime {
 public:
  struct Options {
    std::string appDir;
    std::function<void(BehaviourRegistry&)> behaviours;
    std::optional<uint64_t> seed;  // none: a different run every time
    SettingOverrides settings;     // in place of what the movies' clips say
    bool downloads = true;         // false: nothing is downloaded; libraries come from the folder
    // Where accepted libraries are kept for later runs; none: for this run only.
    std::optional<std::filesystem::path> cacheFolder;
    // The authoring modes: every file the movies read is noted, so that a save of one is taken in.
    bool noteReads = false;
  };
  // `audio` and `platform` are the host's (real ones, or recordings) and outlive the runtime.
  static Result<std::unique_ptr<Runtime>> open(Options options, Audio& audio, Platform& platform);
  ~Runtime();

  Player& player() { return *player_; }
  Stage& stage() { return player_->stage(); }  // once the player has opened its movie
  TextEngine& text() { return *text_; }
  const AppFolder& folder() const { return folder_; }
  const ReadLog& readLog() const { return log_; }  // with `noteReads`
  const BehaviourRegistry& behaviours() const { return registry_; }
  // With `noteReads`, once the player has opened its movie: each save of a file it read is
  // taken into the running movies.
  Result<std::unique_ptr<LiveEdits>> watchEdits();

 private:
  explicit Runtime(Options options);

  Options options_;
  AppFolder folder_;
  ReadLog log_;
  BehaviourRegistry registry_;
  SeededRandom random_;
  std::unique_ptr<TextEngine> text_;
  std::unique_ptr<Fetcher> fetcher_;  // outlives the player, whose movies may have downloads
  LibraryCache libraries_;            // copies accepted, and the downloads that outlive a visit
  std::unique_ptr<Player> player_;
};

}  // namespace stage
