#pragma once
// An address as a log line may show it: without the user name and password it may carry, and cut
// to a length a line can hold.
#include <string>
#include <string_view>

namespace stage {

inline constexpr size_t kLoggedAddressChars = 200;

std::string addressForLog(std::string_view address);

}  // namespace stage
