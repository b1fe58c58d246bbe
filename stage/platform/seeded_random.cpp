#include "stage/platform/seeded_random.h"

namespace stage {

namespace {

uint64_t entropySeed() {
  std::random_device device;
  return (uint64_t(device()) << 32) ^ device();
}

}  // namespace

SeededRandom::SeededRandom() : engine_(entropySeed()) {}

SeededRandom::SeededRandom(uint64_t seed) : engine_(seed) {}

// The top 53 bits fill a double's mantissa exactly, so the value can never round up to 1.
double SeededRandom::next() {
  return double(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace stage
