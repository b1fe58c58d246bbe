#pragma once
// SHA-256 through OpenSSL's EVP, as the 64 lower-case hexadecimal digits movies carry.
#include <string>
#include <string_view>

#include "stage/core/result.h"

namespace stage {

Result<std::string> sha256Hex(std::string_view bytes);
bool isSha256Hex(std::string_view digest);  // 64 hexadecimal digits, either case
// Why `bytes` are refused for the expected lower-case digest; empty when they have it.
std::string digestRefusal(std::string_view bytes, const std::string& expected);

}  // namespace stage
