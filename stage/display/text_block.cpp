/*
 * Holds a text with its style and box, and works out the height when none is given. Setters that
 * change something bump revision_, which tells boxHeight() that its kept measurement is stale.
 */
#include "stage/display/text_block.h"

#include "stage/display/node_host.h"
#include "stage/display/text_measurer.h"

namespace stage {

TextBlock::TextBlock(NodeHost& host, std::string text, TextStyle style, double width, double height,
                     bool wrap)
    : Node(host, NodeKind::Text),
      text_(std::move(text)),
      style_(std::move(style)),
      width_(width),
      height_(height),
      wrap_(wrap) {}

void TextBlock::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  ++revision_;
  changed();
}

void TextBlock::setStyle(TextStyle s) {
  if (s == style_) return;
  style_ = std::move(s);
  ++revision_;
  changed();
}

void TextBlock::setBoxWidth(double w) {
  if (w == width_) return;
  width_ = w;
  ++revision_;
  changed();
}

double TextBlock::boxHeight() const {
  if (height_ > 0) return height_;
  if (TextMeasurer* m = host().textMeasurer()) {
    // Measured again only when the measurer, the revision or the measurer's faces count differs
    // from the kept one.
    if (measured_.by != m || measured_.revision != revision_ ||
        measured_.faces != m->facesChanged())
      measured_ = {m, revision_, m->facesChanged(), m->height(*this)};
    return measured_.height;
  }
  // Without a text engine (plain runtime tests): one line box per line of text.
  size_t lines = 1;
  // Wrapping is not counted: two lines at size 20 give 2 * 20 * 1.25 = 50.
  for (char c : text_) lines += c == '\n';
  return static_cast<double>(lines) * style_.size * 1.25;
}

}  // namespace stage
