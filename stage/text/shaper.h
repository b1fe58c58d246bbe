#pragma once
// Shapes a stretch of text as one left-to-right paragraph: FriBidi orders it, HarfBuzz shapes it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stage/text/font_set.h"

namespace stage {

struct ShapedGlyph {
  unsigned index = 0;                         // glyph in its font
  int advance = 0, xOffset = 0, yOffset = 0;  // 26.6 pixels at Font::kLayoutEm, y up
  size_t cluster = 0;                         // index of the first char it stands for
  const Font* font = nullptr;
};

// The glyphs of chars [begin, end) in visual order. Each char is drawn with the first font of the
// chain that has it; marks and joiners stay with the char before them so they attach to it.
std::vector<ShapedGlyph> shape(const FontChain& chain, const std::vector<uint32_t>& chars,
                               size_t begin, size_t end);

}  // namespace stage
