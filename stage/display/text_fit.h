#pragma once
// Keeps a one-line label inside the plate drawn for it.
#include <string>
#include <string_view>

#include "stage/display/text_block.h"

namespace stage {

// Gives the block `text`, cut short with an ellipsis where its line would be wider than `width`.
// Without a text engine to measure with, the text is given whole.
void setTextWithin(TextBlock& block, std::string text, double width);

// The longest start of the text of at most `maxBytes` bytes that ends between two characters.
std::string_view utf8Prefix(std::string_view text, size_t maxBytes);

}  // namespace stage
