#pragma once
// A read-only block of text laid out by the text engine; the box's top-left is the node's origin.
#include <string>

#include "stage/core/color.h"
#include "stage/display/node.h"

namespace stage {

class TextMeasurer;

// Justify: every line but a paragraph's last fills the box; the last stands at the paragraph's
// starting side.
enum class TextAlign { Left, Center, Right, Justify };
// The paragraph direction: Auto takes it from the paragraph's first strong letter.
enum class TextDirection { Ltr, Rtl, Auto };
// Middle: the ink of the glyphs, not the line box, is centred in the block's given height, so a
// label sits in the middle of its plate whatever its letters reach above or below the line.
enum class TextVAlign { Top, Middle };

// The face a text block is drawn in when its movie names none.
inline constexpr const char* kDefaultFace = "Arial";

struct TextStyle {
  std::string face = kDefaultFace;
  double size = 12;  // stage units
  bool bold = false;
  Color color{0, 0, 0, 255};
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  TextDirection direction = TextDirection::Ltr;
  double leading = 1.25;  // line height in ems
  bool operator==(const TextStyle&) const = default;
};

class TextBlock : public Node {
 public:
  TextBlock(NodeHost& host, std::string text, TextStyle style, double width, double height,
            bool wrap);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const TextStyle& style() const { return style_; }
  void setStyle(TextStyle s);
  double boxWidth() const { return width_; }
  void setBoxWidth(double w);
  double boxHeight() const;                       // the given height, else the laid-out height
  double givenHeight() const { return height_; }  // 0 when none was given
  bool wraps() const { return wrap_; }
  uint64_t revision() const { return revision_; }  // bumps whenever what it shows changes

  Rect contentBounds() const override { return {0, 0, width_, boxHeight()}; }

 private:
  std::string text_;
  TextStyle style_;
  double width_, height_;
  bool wrap_;
  uint64_t revision_ = 1;
  // The laid-out height, asked for by every walk over the controls: kept until what the block
  // shows, or the faces, change.
  struct Measured {
    const TextMeasurer* by = nullptr;
    uint64_t revision = 0;
    size_t faces = 0;
    double height = 0;
  };
  mutable Measured measured_;
};

}  // namespace stage
