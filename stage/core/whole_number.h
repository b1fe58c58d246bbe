#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace stage {

// Checked before a number read as a double becomes an int: a cast out of range is undefined, and
// processors answer it differently (x86 gives INT_MIN, ARM saturates).
inline bool isWholeNumberIn(double v, int lo, int hi) {
  return v >= lo && v <= hi && v == std::floor(v);
}

// A whole number written in decimal digits and nothing else (a command-line argument).
inline std::optional<uint64_t> parseWholeNumber(std::string_view text) {
  uint64_t v = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace stage
