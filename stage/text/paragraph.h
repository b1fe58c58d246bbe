#pragma once
// One paragraph of a block's text and what laying out its lines needs of each char: the bidi
// levels, resolved once for the whole paragraph (a line break must not change them), and the
// script and font each char is shaped in.
#include <fribidi.h>
#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stage/display/text_block.h"
#include "stage/text/font_set.h"

namespace stage {

struct Paragraph {
  std::vector<uint32_t> chars;  // as written
  // What HarfBuzz is given: a tab is shaped as a space, its width set by the tab stops.
  std::vector<uint32_t> shapingChars;
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiLevel> levels;
  std::vector<hb_script_t> scripts;
  std::vector<const Font*> fonts;
  FriBidiParType direction = FRIBIDI_PAR_LTR;  // as resolved: LTR or RTL

  bool rightToLeft() const { return direction == FRIBIDI_PAR_RTL; }
  size_t size() const { return chars.size(); }
  // The levels with the line [begin, end) ended as a line (rule L1: its trailing whitespace at
  // the paragraph's level); the other chars keep the paragraph's.
  std::vector<FriBidiLevel> lineLevels(size_t begin, size_t end) const;
};

// `chars` holds no line break: each "\n" starts a paragraph of its own.
Paragraph analyseParagraph(const FontChain& chain, const uint32_t* chars, size_t n,
                           TextDirection direction);

}  // namespace stage
