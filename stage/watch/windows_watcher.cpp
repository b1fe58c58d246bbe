// Windows: ReadDirectoryChangesW on the folder and on each folder below it, one handle each (Wine
// reports nothing from below the top when asked for a whole tree). Windows says when bytes change,
// not when a writer has finished, so a file is saved once its changes have been quiet a moment.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "stage/watch/change_settler.h"
#include "stage/watch/folder_watcher.h"

namespace stage {

namespace {

namespace fs = std::filesystem;

constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
constexpr double kPollMs = 50;

std::string narrow(const wchar_t* text, int length) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// One folder's handle and the read of its changes in flight.
class WatchedFolder {
 public:
  WatchedFolder(std::string rel, HANDLE handle, HANDLE event)
      : rel_(std::move(rel)), handle_(handle), event_(event) {}
  ~WatchedFolder() {
    if (armed_) {
      CancelIo(handle_);
      DWORD got = 0;
      GetOverlappedResult(handle_, &overlapped_, &got, TRUE);  // the buffer is ours again
    }
    CloseHandle(handle_);
    CloseHandle(event_);
  }
  WatchedFolder(const WatchedFolder&) = delete;
  WatchedFolder& operator=(const WatchedFolder&) = delete;

  static std::unique_ptr<WatchedFolder> open(const fs::path& path, std::string rel) {
    HANDLE handle = CreateFileW(
        path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event) {
      CloseHandle(handle);
      return nullptr;
    }
    auto folder = std::make_unique<WatchedFolder>(std::move(rel), handle, event);
    return folder->arm() ? std::move(folder) : nullptr;
  }

  bool arm() {
    overlapped_ = {};
    overlapped_.hEvent = event_;
    ResetEvent(event_);
    armed_ = ReadDirectoryChangesW(handle_, buffer_, sizeof buffer_, FALSE, kChanges, nullptr,
                                   &overlapped_, nullptr) != 0;
    return armed_;
  }

  HANDLE event() const { return event_; }
  bool armed() const { return armed_; }
  const std::string& rel() const { return rel_; }

  // The changes that have come in, as (name relative to the top, removed), and the read again.
  std::vector<std::pair<std::string, bool>> take() {
    std::vector<std::pair<std::string, bool>> out;
    DWORD got = 0;
    if (!armed_) return out;
    if (!GetOverlappedResult(handle_, &overlapped_, &got, FALSE)) {
      if (GetLastError() != ERROR_IO_INCOMPLETE) {
        armed_ = false;  // the folder is gone: its event must not wake every wait
        ResetEvent(event_);
      }
      return out;
    }
    for (DWORD at = 0; got > 0;) {  // none: more changes than the buffer held, none named
      auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + at);
      std::string name =
          narrow(info->FileName, static_cast<int>(info->FileNameLength / sizeof(wchar_t)));
      bool removed =
          info->Action == FILE_ACTION_REMOVED || info->Action == FILE_ACTION_RENAMED_OLD_NAME;
      out.emplace_back(rel_.empty() ? name : rel_ + "/" + name, removed);
      if (info->NextEntryOffset == 0) break;
      at += info->NextEntryOffset;
    }
    arm();
    return out;
  }

 private:
  std::string rel_;
  HANDLE handle_, event_;
  OVERLAPPED overlapped_{};
  alignas(DWORD) char buffer_[16 * 1024];
  bool armed_ = false;
};

class WindowsWatcher : public FolderWatcher {
 public:
  explicit WindowsWatcher(fs::path dir) : dir_(std::move(dir)) {}

  // False when a folder cannot be watched, or there are more than one wait can take.
  bool watchTree(const std::string& rel, double nowMs, bool announceFiles) {
    fs::path path = rel.empty() ? dir_ : dir_ / fs::u8path(rel);
    auto folder = WatchedFolder::open(path, rel);
    if (!folder || folders_.size() >= MAXIMUM_WAIT_OBJECTS) return false;
    folders_.push_back(std::move(folder));
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
      std::u8string leaf = it->path().filename().u8string();
      std::string name = (rel.empty() ? "" : rel + "/") + std::string(leaf.begin(), leaf.end());
      std::error_code typeEc;
      if (it->is_directory(typeEc)) {
        if (!watchTree(name, nowMs, announceFiles)) return false;
      } else if (announceFiles) {
        settler_.written(name, nowMs);  // a folder moved in brings its files with it
      }
    }
    return true;
  }

  std::vector<std::string> saved(double waitMs) override {
    double deadline = steadyMs() + waitMs;
    while (true) {
      double now = steadyMs();
      for (size_t i = 0; i < folders_.size(); ++i) {
        for (auto& [name, removed] : folders_[i]->take()) note(name, removed, now);
      }
      if (auto out = settler_.take(now); !out.empty()) return out;
      if (now >= deadline) return {};
      double until = deadline - now;
      if (auto next = settler_.untilNext(now)) until = std::min(until, *next);
      std::vector<HANDLE> events;
      for (auto& f : folders_) {
        if (f->armed()) events.push_back(f->event());
      }
      if (events.empty()) {
        Sleep(static_cast<DWORD>(until) + 1);
      } else {
        WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE,
                               static_cast<DWORD>(until) + 1);
      }
    }
  }

 private:
  void note(const std::string& name, bool removed, double nowMs) {
    if (removed) return settler_.removed(name, nowMs);
    std::error_code ec;
    if (fs::is_directory(dir_ / fs::u8path(name), ec)) {
      if (!watched(name)) watchTree(name, nowMs, true);
      return;
    }
    settler_.written(name, nowMs);
  }

  bool watched(const std::string& rel) const {
    return std::any_of(folders_.begin(), folders_.end(),
                       [&](const auto& f) { return f->rel() == rel; });
  }

  fs::path dir_;
  std::vector<std::unique_ptr<WatchedFolder>> folders_;
  ChangeSettler settler_;
};

}  // namespace

Result<std::unique_ptr<FolderWatcher>> watchFolder(const std::string& dir) {
  auto watcher = std::make_unique<WindowsWatcher>(fs::u8path(dir));
  // A file system that cannot tell (some network shares), or a tree too wide: the poll serves.
  if (!watcher->watchTree("", steadyMs(), false)) return pollFolder(dir, kPollMs);
  return std::unique_ptr<FolderWatcher>(std::move(watcher));
}

}  // namespace stage

#endif
