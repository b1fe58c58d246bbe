#pragma once
// Takes the faces a movie brings with it: a font pack, read from memory.
#include <string>
#include <string_view>

#include "stage/core/result.h"

namespace stage {

class FaceRegistry {
 public:
  virtual ~FaceRegistry() = default;
  // The pack's faces replace faces of the same name. A `key` (the pack's digest) given before
  // makes this a no-op, so a movie opened again adds nothing.
  virtual Status addPack(const std::string& key, std::string_view bytes) = 0;
};

}  // namespace stage
