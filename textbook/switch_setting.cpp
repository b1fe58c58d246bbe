/*
 * Trims the value, lowers its ASCII letters and compares it with two word tables; an unmatched or
 * blank value gives nullopt, not false.
 */
#include "textbook/switch_setting.h"

#include <array>
#include <string>

namespace unit::textbook {

std::optional<bool> readSwitch(std::string_view value) {
  size_t first = value.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  // For " On " first is 1 and the last kept index is 2, so the length is 2.
  value = value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
  std::string word(value);
  for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  constexpr std::array<std::string_view, 4> on = {"true", "on", "yes", "1"};
  constexpr std::array<std::string_view, 4> off = {"false", "off", "no", "0"};
  for (size_t i = 0; i < on.size(); ++i) {
    if (word == on[i]) return true;
    if (word == off[i]) return false;
  }
  return std::nullopt;
}

}  // namespace unit::textbook
