/*
 * Holds an 8-bit RGBA colour, opaque black by default, and parses one from hex text.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace stage {

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color&) const = default;
};

// "#rrggbb" or "#rrggbbaa"; nothing for anything else.
inline std::optional<Color> parseColor(std::string_view s) {
  // With these two lengths the digits after the # come in pairs, which keeps s[i + 1] in range
  // below.
  if (s.size() != 7 && s.size() != 9) return std::nullopt;
  if (s[0] != '#') return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha stays 255 unless a fourth pair overwrites it: "#ff8000" gives 255, 128, 0, 255.
  uint8_t v[4] = {0, 0, 0, 255};
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    int hi = hex(s[i]), lo = hex(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[k] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Color{v[0], v[1], v[2], v[3]};
}

}  // namespace stage
