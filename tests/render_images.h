#pragma once
// PNG images for the rendering checks: read, compare within a tolerance, match a stored reference.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

std::optional<Image> readPng(const std::string& file);

struct Difference {
  double meanPerChannel = 0;  // mean absolute difference of R, G and B, 0 to 255
  double strayShare = 0;      // share of pixels where some channel is off by more than 48
};
Difference compare(const Image& a, const Image& b);

// Compares `actual` (a PNG file) with tests/references/<name>.png. With UPDATE_REFERENCES=1 in
// the environment the reference is made from it instead. Empty when they match.
std::string mismatchWithReference(const std::string& actual, const std::string& name);

}  // namespace testing_support
