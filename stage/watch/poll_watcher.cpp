// The fallback watcher: a file is saved once its size and time have changed and then stayed put
// for a whole interval, so a write in progress is not taken.
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "stage/watch/change_settler.h"
#include "stage/watch/folder_watcher.h"

namespace stage {

namespace {

namespace fs = std::filesystem;

struct Stamp {
  fs::file_time_type time;
  uintmax_t size = 0;
  // Time and size both count, so a file that changes size under the same time still differs.
  bool operator==(const Stamp&) const = default;
};

class PollWatcher : public FolderWatcher {
 public:
  // The quiet time is longer than one interval, so a later scan must find the file unchanged
  // first: at 50 ms it is 75, and a change seen at 0 is still pending at the scan near 50, where
  // another change restarts the wait. The stalled time is 0 because compare never reports a file
  // as being written.
  PollWatcher(std::string dir, double intervalMs)
      : dir_(std::move(dir)), intervalMs_(intervalMs), settler_({1.5 * intervalMs, 0, 400}) {
    // The first scan is the baseline: files already there are not reported.
    seen_ = scan();
    nextScanMs_ = steadyMs() + intervalMs_;
  }

  std::vector<std::string> saved(double waitMs) override {
    double deadline = steadyMs() + waitMs;
    while (true) {
      double now = steadyMs();
      if (now >= nextScanMs_) {
        compare(scan(), now);
        // Counted from now, not from the time that was due, so a long gap between calls costs one
        // scan, not a run of them.
        nextScanMs_ = now + intervalMs_;
      }
      if (auto out = settler_.take(now); !out.empty()) return out;
      if (now >= deadline) return {};
      double until = std::min(deadline, nextScanMs_) - now;
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(until));
    }
  }

 private:
  std::map<std::string, Stamp> scan() const {
    std::map<std::string, Stamp> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code fileEc;
      if (!it->is_regular_file(fileEc)) continue;
      Stamp s{it->last_write_time(fileEc), it->file_size(fileEc)};
      if (!fileEc) out[it->path().lexically_relative(dir_).generic_string()] = s;
    }
    return out;
  }

  // Any difference counts, so a file put back with an older time is a change too. The second loop
  // needs the old listing to find what has gone, so seen_ is replaced last.
  void compare(std::map<std::string, Stamp> now, double nowMs) {
    for (const auto& [name, stamp] : now) {
      auto was = seen_.find(name);
      if (was == seen_.end() || !(was->second == stamp)) settler_.written(name, nowMs);
    }
    for (const auto& [name, stamp] : seen_) {
      if (!now.count(name)) settler_.removed(name, nowMs);
    }
    seen_ = std::move(now);
  }

  std::string dir_;
  double intervalMs_;
  ChangeSettler settler_;
  std::map<std::string, Stamp> seen_;
  double nextScanMs_ = 0;
};

}  // namespace

std::unique_ptr<FolderWatcher> pollFolder(const std::string& dir, double intervalMs) {
  return std::make_unique<PollWatcher>(dir, intervalMs);
}

}  // namespace stage
