#pragma once
// The application's folder, noting the name of every file read through it, so that a save is
// taken in only when it is of a file the running movies use.
#include <mutex>
#include <set>
#include <string>

#include "stage/core/app_folder.h"

namespace stage {

class ReadLog : public Files {
 public:
  explicit ReadLog(const Files& folder) : folder_(folder) {}
  Result<std::string> read(const std::string& relativeName) const override;
  Status check(const std::string& relativeName) const override;
  // Whether the file was read, or asked for and found wanting (a broken or missing file).
  bool wasRead(const std::string& relativeName) const;

 private:
  void note(const std::string& relativeName) const;

  const Files& folder_;
  mutable std::mutex mutex_;  // the movie is read on a worker thread while the display opens
  mutable std::set<std::string, std::less<>> names_;
};

}  // namespace stage
