#pragma once
// Uniform numbers in [0, 1): from a fixed seed so that runs repeat, or from the system's entropy.
#include <cstdint>
#include <random>

#include "stage/platform/platform.h"

namespace stage {

class SeededRandom : public Random {
 public:
  SeededRandom();
  explicit SeededRandom(uint64_t seed);
  double next() override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace stage
