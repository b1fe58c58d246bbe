// Where the platform gives no change notification, the poll serves.
#if !defined(__linux__) && !defined(_WIN32)

#include "stage/watch/folder_watcher.h"

namespace stage {

Result<std::unique_ptr<FolderWatcher>> watchFolder(const std::string& dir) {
  return pollFolder(dir, 50);
}

}  // namespace stage

#endif
