// Linux: inotify on the folder and each folder below it. A file is saved when it is closed after
// writing, renamed in, or touched; a file deleted or renamed away is given a moment to come back.
#ifdef __linux__

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "stage/watch/change_settler.h"
#include "stage/watch/folder_watcher.h"

namespace stage {

namespace {

namespace fs = std::filesystem;

constexpr double kPollMs = 50;
// IN_ONLYDIR is no event but a condition: adding the watch fails if the path is not a folder by
// then.
constexpr uint32_t kEvents = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_TO |
                             IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;

class InotifyWatcher : public FolderWatcher {
 public:
  InotifyWatcher(int fd, std::string dir) : fd_(fd), dir_(std::move(dir)) {}
  // Closing the descriptor drops the watches set on it.
  ~InotifyWatcher() override { close(fd_); }

  // Watches a folder, then calls itself for the folders in it; an empty rel is the top. The first
  // failure stops the walk and leaves the watches set so far in place.
  Status watchTree(const std::string& rel, double nowMs, bool announceFiles) {
    fs::path path = rel.empty() ? fs::path(dir_) : fs::path(dir_) / rel;
    // The watch goes on before the listing, so a file made between the two still raises an event.
    // A folder already watched gives back the same descriptor, so its entry in folders_ is
    // rewritten, not doubled.
    int wd = inotify_add_watch(fd_, path.c_str(), kEvents);
    if (wd < 0) {
      outOfWatches_ = errno == ENOSPC;
      return Error{path.string(), 0, std::string("cannot be watched: ") + strerror(errno)};
    }
    folders_[wd] = rel;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = join(rel, it->path().filename().string());
      std::error_code typeEc;
      if (it->is_symlink(typeEc)) continue;  // the application reads nothing through a link out
      if (it->is_directory(typeEc)) {
        if (auto s = watchTree(name, nowMs, announceFiles); !s) return s;
      } else if (announceFiles) {
        settler_.written(name, nowMs);  // a folder moved in brings its files with it
      }
    }
    return ok();
  }

  bool outOfWatches() const { return outOfWatches_; }

  std::vector<std::string> saved(double waitMs) override {
    double deadline = steadyMs() + waitMs;
    while (true) {
      double now = steadyMs();
      // Events are read before the settler is asked, so a file written again just now starts its
      // wait afresh. A waitMs of 0 still gets this one pass.
      drain(now);
      if (auto out = settler_.take(now); !out.empty()) return out;
      if (now >= deadline) return {};
      double until = deadline - now;
      if (auto next = settler_.untilNext(now)) until = std::min(until, *next);
      // The cast drops the fraction and the added one makes up for it: 12.4 ms left becomes 13, so
      // the loop does not spin through the last part of a millisecond.
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(until) + 1);
    }
  }

 private:
  static std::string join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
  }

  void drain(double nowMs) {
    alignas(inotify_event) char buffer[16384];
    while (true) {
      // The descriptor does not block, so an empty queue makes read fail and ends the loop; a
      // blocking one could hold saved past its deadline.
      ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) return;
      for (char* at = buffer; at < buffer + n;) {
        auto* e = reinterpret_cast<inotify_event*>(at);
        // len counts the name with its padding, so this step lands on the next event.
        at += sizeof(inotify_event) + e->len;
        take(*e, nowMs);
      }
    }
  }

  void take(const inotify_event& e, double nowMs) {
    // The kernel sends this when a watch has ended, as when its folder is deleted.
    if (e.mask & IN_IGNORED) {
      folders_.erase(e.wd);
      return;
    }
    auto folder = folders_.find(e.wd);
    if (folder == folders_.end() || e.len == 0) return;
    std::string name = join(folder->second, e.name);
    if (e.mask & IN_ISDIR) {
      // Files put in the new folder before its watch was set raise no event here, so the listing
      // announces them.
      if (e.mask & (IN_CREATE | IN_MOVED_TO)) (void)watchTree(name, nowMs, true);
      return;
    }
    if (e.mask & (IN_DELETE | IN_MOVED_FROM)) {
      settler_.removed(name, nowMs);
    } else if (e.mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB)) {
      settler_.written(name, nowMs);
    } else if (e.mask & (IN_CREATE | IN_MODIFY)) {
      settler_.writing(name, nowMs);
    }
  }

  int fd_;
  std::string dir_;
  std::map<int, std::string> folders_;  // watch descriptor -> folder, relative
  ChangeSettler settler_;
  bool outOfWatches_ = false;
};

}  // namespace

Result<std::unique_ptr<FolderWatcher>> watchFolder(const std::string& dir) {
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return pollFolder(dir, kPollMs);
  auto watcher = std::make_unique<InotifyWatcher>(fd, dir);
  if (auto s = watcher->watchTree("", steadyMs(), false); !s) {
    // Out of watches (a small fs.inotify.max_user_watches): the poll still serves.
    if (watcher->outOfWatches()) return pollFolder(dir, kPollMs);
    return s.error();
  }
  return std::unique_ptr<FolderWatcher>(std::move(watcher));
}

}  // namespace stage

#endif
