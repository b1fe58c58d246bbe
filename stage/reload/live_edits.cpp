#include "stage/reload/live_edits.h"

#include "stage/watch/change_settler.h"

namespace stage {

Result<std::unique_ptr<LiveEdits>> LiveEdits::watch(const std::string& dir, Player& player,
                                                    const ReadLog& files,
                                                    const BehaviourRegistry& behaviours) {
  auto watcher = watchFolder(dir.empty() ? "." : dir);
  if (!watcher) return watcher.error();
  return std::make_unique<LiveEdits>(std::move(watcher.value()),
                                     Reloader(player, files, behaviours));
}

std::optional<Reloader::Outcome> LiveEdits::takeSaved(double waitMs) {
  double deadline = steadyMs() + waitMs;
  while (true) {
    auto saved = watcher_->saved(std::max(0.0, deadline - steadyMs()));
    if (saved.empty()) return std::nullopt;
    if (auto outcome = reloader_.takeIn(saved); outcome != Reloader::Outcome::Unused)
      return outcome;
  }
}

}  // namespace stage
