/*
 * Joins a folder watcher to a reloader: `watch` sets up both, and `takeSaved` passes each batch of
 * saved names on until the reloader uses one or the time runs out.
 */
#include "stage/reload/live_edits.h"

#include <algorithm>

#include "stage/watch/change_settler.h"

namespace stage {

Result<std::unique_ptr<LiveEdits>> LiveEdits::watch(const std::string& dir, Player& player,
                                                    const ReadLog& files,
                                                    const BehaviourRegistry& behaviours,
                                                    TextEngine& text) {
  auto watcher = watchFolder(dir.empty() ? "." : dir);
  if (!watcher) return watcher.error();
  Reloader reloader(player, files, behaviours);
  reloader.watchFonts(text, dir);
  return std::make_unique<LiveEdits>(std::move(watcher.value()), std::move(reloader));
}

std::optional<Reloader::Outcome> LiveEdits::takeSaved(double waitMs) {
  // Fixed once, so a run of unused saves cannot stretch the wait; past it, the watcher is still
  // asked, with a wait of 0.
  double deadline = steadyMs() + waitMs;
  while (true) {
    auto saved = watcher_->saved(std::max(0.0, deadline - steadyMs()));
    if (saved.empty()) return std::nullopt;
    if (auto outcome = reloader_.takeIn(saved); outcome != Reloader::Outcome::Unused)
      return outcome;
  }
}

}  // namespace stage
