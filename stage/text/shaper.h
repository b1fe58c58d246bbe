#pragma once
// Shapes a line of a paragraph: its chars split into runs of one bidi level, script and font,
// put in visual order (the bidi algorithm's rule L2) and shaped by HarfBuzz, each run seeing the
// paragraph's text around it.
#include <fribidi.h>
#include <hb.h>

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

// A paragraph's chars and, for each, its level, script and font.
struct ShapingText {
  const uint32_t* chars = nullptr;
  const FriBidiLevel* levels = nullptr;
  const hb_script_t* scripts = nullptr;
  const Font* const* fonts = nullptr;
  size_t size = 0;
};

// Reused between the lines of a layout.
class Shaper {
 public:
  Shaper();
  ~Shaper();
  Shaper(const Shaper&) = delete;
  Shaper& operator=(const Shaper&) = delete;

  // The glyphs of chars [begin, end) of `text`, left to right.
  std::vector<ShapedGlyph> shape(const ShapingText& text, size_t begin, size_t end);

 private:
  hb_buffer_t* buffer_;
};

}  // namespace stage
