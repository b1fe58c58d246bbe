#pragma once
// Takes the faces a movie brings with it: a font pack, read from its bytes, which its faces share.
#include <string>

#include "stage/core/result.h"
#include "stage/core/shared_bytes.h"

namespace stage {

class FaceRegistry {
 public:
  virtual ~FaceRegistry() = default;
  // The pack's faces replace faces of the same name. A `key` (the pack's digest) given before
  // makes this a no-op, so a movie opened again adds nothing.
  virtual Status addPack(const std::string& key, const SharedBytes& bytes) = 0;
};

}  // namespace stage
