#pragma once
// The application's folder as the runtime reads it: by names relative to the folder.
#include <cstddef>
#include <string>

#include "stage/core/result.h"
#include "stage/core/shared_bytes.h"

namespace stage {

// The most of any one file read from the folder.
inline constexpr size_t kFolderFileBytes = 32u << 20;

// A relative name that stays inside the application's folder.
bool isSafeRelativeName(const std::string& name);

class Files {
 public:
  virtual ~Files() = default;
  // `relativeName` must stay inside the folder; anything else is refused.
  virtual Result<std::string> read(const std::string& relativeName) const = 0;
  // The same, refused when the file is larger than `maxBytes`; a folder that knows a file's size
  // refuses it before reading a byte.
  virtual Result<std::string> read(const std::string& relativeName, size_t maxBytes) const {
    auto bytes = read(relativeName);
    if (bytes && bytes->size() > maxBytes) return tooLarge(relativeName, maxBytes);
    return bytes;
  }
  static Error tooLarge(const std::string& relativeName, size_t maxBytes) {
    bool whole = maxBytes % (1u << 20) == 0;
    return Error{relativeName, 0,
                 "is larger than " + std::to_string(whole ? maxBytes >> 20 : maxBytes >> 10) +
                     (whole ? " MB" : " KB")};
  }
  // The same bytes, shared; a folder on disk maps the file, so that only what is read of it is
  // resident (a font's few tables and glyphs, not the whole file).
  virtual Result<SharedBytes> map(const std::string& relativeName, size_t maxBytes) const {
    auto bytes = read(relativeName, maxBytes);
    if (!bytes) return bytes.error();
    return SharedBytes(std::move(*bytes));
  }
  // Whether the file could be read, without keeping its bytes.
  virtual Status check(const std::string& relativeName) const {
    auto bytes = read(relativeName);
    if (!bytes) return bytes.error();
    return ok();
  }
};

}  // namespace stage
