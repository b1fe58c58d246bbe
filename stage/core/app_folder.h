#pragma once
// Reads files of the application's folder through SDL_RWops, so that an Android package's assets
// read the same way.
#include <string>

#include "stage/core/files.h"
#include "stage/core/result.h"

namespace stage {

class AppFolder : public Files {
 public:
  explicit AppFolder(std::string dir);
  // The folder of the running executable, where the build lays out the application.
  static std::string executableDir();
  Result<std::string> read(const std::string& relativeName) const override;
  Result<std::string> read(const std::string& relativeName, size_t maxBytes) const override;
  Result<SharedBytes> map(const std::string& relativeName, size_t maxBytes) const override;
  Status check(const std::string& relativeName) const override;
  const std::string& dir() const { return dir_; }

 private:
  Result<std::string> pathOf(const std::string& relativeName) const;

  std::string dir_;  // ends with a separator, or empty for the working folder
};

}  // namespace stage
