#pragma once
// Breaks a block's text into lines and places every glyph in block-local units.
#include <optional>
#include <string_view>
#include <vector>

#include "stage/display/text_block.h"
#include "stage/text/font_set.h"
#include "stage/text/text_engine.h"

namespace stage {

struct PlacedGlyph {
  unsigned index = 0;
  double x = 0, y = 0;  // on the baseline, block-local
  const Font* font = nullptr;
};

struct Layout {
  std::vector<TextLine> lines;
  std::vector<PlacedGlyph> glyphs;  // every line's, line after line
  double height = 0;
};

struct LayoutRequest {
  std::string_view text;
  double size = 12, width = 0;
  bool wrap = false;
  TextAlign align = TextAlign::Left;
  double height = 0;  // the box's given height, which Middle centres the ink in
  TextVAlign valign = TextVAlign::Top;
  TextDirection direction = TextDirection::Ltr;
  double leading = TextStyle{}.leading;
};

// Each "\n" starts a paragraph, whose bidi levels are resolved once; when wrapping, its lines
// break before a word that would not fit the width (a justified paragraph's breaks then moved to
// spread the room left evenly over as many lines) and each is reordered from those levels.
// Spaces at a wrapping break hang past the line's width. A tab moves on to the next tab stop,
// every 2 em from the paragraph's starting side. Justified lines are lengthened by their word
// spaces, and where those would open too wide by kashida in a word or two away from the margins.
Layout layOut(const FontChain& chain, const LayoutRequest& request);

// The box the glyphs' outlines cover, in block-local units; nothing when no glyph has ink.
std::optional<Rect> inkOf(const std::vector<PlacedGlyph>& glyphs, double size);

}  // namespace stage
