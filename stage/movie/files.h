#pragma once
// Reads files of the application's folder through SDL_RWops, so that an Android package's assets
// read the same way.
#include <string>

#include "stage/core/result.h"

namespace stage {

class Files {
 public:
  virtual ~Files() = default;
  // `relativeName` must stay inside the folder; anything else is refused.
  virtual Result<std::string> read(const std::string& relativeName) const = 0;
  virtual bool exists(const std::string& relativeName) const { return read(relativeName).ok(); }
};

class AppFolder : public Files {
 public:
  explicit AppFolder(std::string dir);
  // The folder of the running executable, where the build lays out the application.
  static std::string executableDir();
  Result<std::string> read(const std::string& relativeName) const override;
  bool exists(const std::string& relativeName) const override;  // without reading it
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;  // ends with a separator, or empty for the working folder
};

}  // namespace stage
