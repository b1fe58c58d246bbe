#pragma once
// What a node may read of the pointer while it handles one of its events.
#include "stage/core/geometry.h"

namespace stage {

class PointerReading {
 public:
  virtual ~PointerReading() = default;
  virtual Point pointer() const = 0;  // in stage coordinates
  // How far the wheel turned, in notches, while a Wheel event is delivered; 0 otherwise.
  virtual double wheelDelta() const = 0;
};

}  // namespace stage
