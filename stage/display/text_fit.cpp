#include "stage/display/text_fit.h"

#include "stage/core/utf8.h"
#include "stage/display/node_host.h"
#include "stage/display/text_measurer.h"

namespace stage {

namespace {

constexpr std::string_view kEllipsis = "\u2026";
// No glyph of a label's faces is narrower than this part of its size, so a start of more
// characters than the width holds of them is never measured.
constexpr double kNarrowestGlyph = 0.15;

}  // namespace

std::string_view utf8Prefix(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

void setTextWithin(TextBlock& block, std::string text, double width) {
  TextMeasurer* measure = block.host().textMeasurer();
  if (!measure || !(block.style().size > 0)) {
    block.setText(std::move(text));
    return;
  }
  TextBlock trial(block.host(), "", block.style(), block.boxWidth(), 0, false);
  auto fits = [&](std::string candidate) {
    trial.setText(std::move(candidate));
    std::optional<Rect> box = measure->rangeBounds(trial, 0, trial.text().size());
    return !box || box->w <= width;
  };
  CodePoints chars = decodeUtf8(text);
  size_t most = static_cast<size_t>(width / (block.style().size * kNarrowestGlyph)) + 1;
  if (chars.chars.size() <= most && fits(text)) {
    block.setText(std::move(text));
    return;
  }
  // The most characters that fit before the ellipsis.
  size_t lo = 0, hi = std::min(most, chars.chars.size());
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (fits(text.substr(0, chars.offsets[mid]) + std::string(kEllipsis))) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  block.setText(text.substr(0, chars.offsets[lo]) + std::string(kEllipsis));
}

}  // namespace stage
