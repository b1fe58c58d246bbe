#pragma once
// The application's folder as the runtime reads it: by names relative to the folder.
#include <string>

#include "stage/core/result.h"

namespace stage {

class Files {
 public:
  virtual ~Files() = default;
  // `relativeName` must stay inside the folder; anything else is refused.
  virtual Result<std::string> read(const std::string& relativeName) const = 0;
  // Whether the file could be read, without keeping its bytes.
  virtual Status check(const std::string& relativeName) const {
    auto bytes = read(relativeName);
    if (!bytes) return bytes.error();
    return ok();
  }
};

}  // namespace stage
