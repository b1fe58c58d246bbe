#pragma once
// SHA-256 through libcrypto, as the 64 lower-case hexadecimal digits movies carry.
#include <string>
#include <string_view>

#include "stage/core/result.h"
#include "stage/core/shared_bytes.h"

namespace stage {

Result<std::string> sha256Hex(std::string_view bytes);
bool isSha256Hex(std::string_view digest);  // 64 hexadecimal digits, either case
// Why `bytes` are refused for the expected lower-case digest; empty when they have it. Read a
// megabyte at a time, each let go once read: a mapped pack is not made resident whole by its check.
std::string digestRefusal(const SharedBytes& bytes, const std::string& expected);

}  // namespace stage
