#pragma once
// Lays out text blocks: a block's height when the movie gives none, and where a stretch of its
// text stands (an item lays its blank over a run of spaces of its sentence).
#include <cstddef>
#include <optional>

#include "stage/core/geometry.h"

namespace stage {

class TextBlock;

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual double height(const TextBlock& block) = 0;
  // The box, in block-local units, covering the bytes [begin, end) of the block's text as shown.
  virtual std::optional<Rect> rangeBounds(const TextBlock& block, size_t begin, size_t end) = 0;
  // The box, in block-local units, that the glyphs' outlines cover; nothing for a blank text.
  virtual std::optional<Rect> inkBounds(const TextBlock& block) = 0;
  // Bumped whenever the faces change, so that a height measured before may no longer hold.
  virtual size_t facesChanged() const = 0;
};

}  // namespace stage
