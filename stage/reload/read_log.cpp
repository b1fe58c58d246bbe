/*
 * Passes reads and checks on to another folder while keeping the set of names asked for.
 */
#include "stage/reload/read_log.h"

namespace stage {

void ReadLog::note(const std::string& relativeName) const {
  std::lock_guard<std::mutex> lock(mutex_);
  names_.insert(relativeName);
}

Result<std::string> ReadLog::read(const std::string& relativeName) const {
  // Noted first, so a failed read counts too; the lock is released before the file is touched.
  note(relativeName);
  return folder_.read(relativeName);
}

Status ReadLog::check(const std::string& relativeName) const {
  note(relativeName);
  return folder_.check(relativeName);
}

bool ReadLog::wasRead(const std::string& relativeName) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return names_.count(relativeName) > 0;
}

}  // namespace stage
