// Windows: ReadDirectoryChangesW on the folder's whole tree. Windows says when bytes change, not
// when a writer has finished, so a file is saved once its changes have been quiet for a moment.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>

#include "stage/watch/change_settler.h"
#include "stage/watch/folder_watcher.h"

namespace stage {

namespace {

constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

std::wstring wide(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string narrow(const wchar_t* text, int length) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

class WindowsWatcher : public FolderWatcher {
 public:
  WindowsWatcher(HANDLE folder, HANDLE event) : folder_(folder), event_(event) {}
  ~WindowsWatcher() override {
    if (armed_) {
      CancelIo(folder_);
      DWORD got = 0;
      GetOverlappedResult(folder_, &overlapped_, &got, TRUE);  // the buffer is ours again
    }
    CloseHandle(folder_);
    if (event_) CloseHandle(event_);
  }

  bool arm() {
    overlapped_ = {};
    overlapped_.hEvent = event_;
    if (event_) ResetEvent(event_);
    armed_ = event_ && ReadDirectoryChangesW(folder_, buffer_, sizeof buffer_, TRUE, kChanges,
                                             nullptr, &overlapped_, nullptr) != 0;
    return armed_;
  }

  std::vector<std::string> saved(double waitMs) override {
    double deadline = steadyMs() + waitMs;
    while (true) {
      double now = steadyMs();
      DWORD got = 0;
      if (armed_ && GetOverlappedResult(folder_, &overlapped_, &got, FALSE)) {
        take(got, now);
        arm();
      }
      if (auto out = settler_.take(now); !out.empty()) return out;
      if (now >= deadline) return {};
      double until = deadline - now;
      if (auto next = settler_.untilNext(now)) until = std::min(until, *next);
      if (armed_) {
        WaitForSingleObject(event_, static_cast<DWORD>(until) + 1);
      } else {
        Sleep(static_cast<DWORD>(until) + 1);
      }
    }
  }

 private:
  void take(DWORD got, double nowMs) {
    if (got == 0) return;  // more changes than the buffer held: none can be named
    for (DWORD at = 0;;) {
      auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + at);
      std::string name =
          narrow(info->FileName, static_cast<int>(info->FileNameLength / sizeof(wchar_t)));
      if (info->Action == FILE_ACTION_REMOVED || info->Action == FILE_ACTION_RENAMED_OLD_NAME) {
        settler_.removed(name, nowMs);
      } else {
        settler_.written(name, nowMs);
      }
      if (info->NextEntryOffset == 0) return;
      at += info->NextEntryOffset;
    }
  }

  HANDLE folder_, event_;
  OVERLAPPED overlapped_{};
  alignas(DWORD) char buffer_[64 * 1024];
  ChangeSettler settler_;
  bool armed_ = false;
};

}  // namespace

Result<std::unique_ptr<FolderWatcher>> watchFolder(const std::string& dir) {
  HANDLE folder =
      CreateFileW(wide(dir).c_str(), FILE_LIST_DIRECTORY,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return Error{dir, 0, "cannot be watched"};
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  auto watcher = std::make_unique<WindowsWatcher>(folder, event);
  // A file system that cannot tell (a network share, Wine's) is polled instead.
  if (!watcher->arm()) return pollFolder(dir, 50);
  return std::unique_ptr<FolderWatcher>(std::move(watcher));
}

}  // namespace stage

#endif
