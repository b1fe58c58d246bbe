#pragma once
// An on/off setting as an author may write it.
#include <optional>
#include <string_view>

namespace unit::textbook {

inline constexpr const char* kSwitchWords = "true, on, yes, 1 or false, off, no, 0";

// One of kSwitchWords in any letter case, spaces around it ignored; nothing for any other word.
std::optional<bool> readSwitch(std::string_view value);

}  // namespace unit::textbook
