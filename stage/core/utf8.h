#pragma once
// Text as code points, each with the byte offset it starts at in the UTF-8 it was read from.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace stage {

struct CodePoints {
  std::vector<uint32_t> chars;
  std::vector<size_t> offsets;  // one per char, then the text's length
};

// A malformed byte reads as U+FFFD, so any text lays out.
CodePoints decodeUtf8(std::string_view text);

}  // namespace stage
