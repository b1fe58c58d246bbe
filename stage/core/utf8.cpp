/*
 * Decodes UTF-8 into code points and the byte offset of each. A malformed sequence costs one byte
 * and yields U+FFFD, so decoding always moves forward and never fails.
 */
#include "stage/core/utf8.h"

namespace stage {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// The char starting at `i` and its length in bytes.
std::pair<uint32_t, size_t> decodeOne(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t lead = byte(i);
  if (lead < 0x80) return {lead, 1};
  // A length of 0 marks a continuation byte, which cannot start a character.
  size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (len == 0 || lead > 0xF4 || i + len > s.size()) return {kReplacement, 1};
  // Keeps the payload bits of the lead. For E2 82 AC that is 2, and the loop makes it 0x82, then
  // 0x20AC.
  uint32_t c = lead & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {kReplacement, 1};
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Overlong means more bytes than the value needs: C0 80 decodes to 0, below the 0x80 that two
  // bytes start at.
  bool overlong = c < kSmallest[len], surrogate = c >= 0xD800 && c <= 0xDFFF;
  if (overlong || surrogate || c > 0x10FFFF) return {kReplacement, 1};
  return {c, len};
}

}  // namespace

CodePoints decodeUtf8(std::string_view text) {
  CodePoints out;
  out.chars.reserve(text.size());
  out.offsets.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size();) {
    auto [c, len] = decodeOne(text, i);
    out.chars.push_back(c);
    out.offsets.push_back(i);
    i += len;
  }
  // The closing offset lets character k span offsets[k] to offsets[k + 1], the last one included.
  out.offsets.push_back(text.size());
  return out;
}

}  // namespace stage
