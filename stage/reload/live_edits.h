#pragma once
// The authoring modes' watch: the application's folder watched, and each save of a file the
// running movies use taken into them.
#include <memory>
#include <optional>
#include <string>

#include "stage/reload/reloader.h"
#include "stage/watch/folder_watcher.h"

namespace stage {

class LiveEdits {
 public:
  // The player must read through `files`, which read from the folder `dir`; `text` draws the
  // player's texts and takes the faces afresh when the font map is saved.
  static Result<std::unique_ptr<LiveEdits>> watch(const std::string& dir, Player& player,
                                                  const ReadLog& files,
                                                  const BehaviourRegistry& behaviours,
                                                  TextEngine& text);
  LiveEdits(std::unique_ptr<FolderWatcher> watcher, Reloader reloader)
      : watcher_(std::move(watcher)), reloader_(std::move(reloader)) {}

  // Takes in what has been saved, waiting up to `waitMs` for a save the movies use; nothing when
  // none came.
  std::optional<Reloader::Outcome> takeSaved(double waitMs);
  const std::optional<Error>& fault() const { return reloader_.fault(); }

 private:
  std::unique_ptr<FolderWatcher> watcher_;
  Reloader reloader_;
};

}  // namespace stage
