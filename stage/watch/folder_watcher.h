#pragma once
// Tells which files of a folder and its subfolders were saved, each once after its writing has
// finished. Only the authoring modes watch; a pupil's run makes none.
#include <memory>
#include <string>
#include <vector>

#include "stage/core/result.h"

namespace stage {

class FolderWatcher {
 public:
  virtual ~FolderWatcher() = default;
  // Names relative to the folder, separated by '/', of the files saved since the last call;
  // waits up to `waitMs` for one to settle, and returns at once when one has.
  virtual std::vector<std::string> saved(double waitMs) = 0;
};

// The platform's change notification where it has one, else a poll of the files' times.
Result<std::unique_ptr<FolderWatcher>> watchFolder(const std::string& dir);
// The poll alone: every `intervalMs`, the size and time of every file.
std::unique_ptr<FolderWatcher> pollFolder(const std::string& dir, double intervalMs);

}  // namespace stage
