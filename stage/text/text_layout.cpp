#include "stage/text/text_layout.h"

#include "stage/text/shaper.h"
#include "stage/text/utf8.h"

namespace stage {

namespace {

constexpr double kLineSpacing = 1.25;  // line height in ems
constexpr double kFit = 1e-6;          // a line exactly as wide as the box fits

struct LineSpan {
  size_t begin, end;  // chars
  size_t contentEnd;  // the spaces from here to the end hang
};

bool isSpace(uint32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

// Greedy: each line takes words while they fit; a word wider than the box gets a line of its own.
void breakParagraph(const FontChain& chain, const CodePoints& cps, size_t begin, size_t end,
                    double maxWidth, std::vector<LineSpan>& out) {
  std::vector<double> prefix(end - begin + 1, 0.0);  // advance of chars [begin, begin + k)
  for (const ShapedGlyph& g : shape(chain, cps.chars, begin, end))
    prefix[g.cluster - begin + 1] += g.advance;
  for (size_t k = 1; k < prefix.size(); ++k) prefix[k] += prefix[k - 1];
  auto width = [&](size_t from, size_t to) { return prefix[to - begin] - prefix[from - begin]; };

  size_t lineStart = begin, contentEnd = begin;
  bool hasWord = false;
  for (size_t i = begin; i < end;) {
    size_t wordEnd = i;
    while (wordEnd < end && !isSpace(cps.chars[wordEnd])) ++wordEnd;
    size_t next = wordEnd;
    while (next < end && isSpace(cps.chars[next])) ++next;
    if (hasWord && wordEnd > i && width(lineStart, wordEnd) > maxWidth + kFit) {
      out.push_back({lineStart, i, contentEnd});
      lineStart = i;
    }
    hasWord = hasWord || wordEnd > i;
    contentEnd = wordEnd;
    i = next;
  }
  out.push_back({lineStart, end, end});
}

std::vector<LineSpan> breakLines(const FontChain& chain, const CodePoints& cps,
                                 const LayoutRequest& r, double unitsPerPixel) {
  std::vector<LineSpan> spans;
  size_t n = cps.chars.size();
  for (size_t begin = 0;;) {
    size_t end = begin;
    while (end < n && cps.chars[end] != '\n') ++end;
    if (r.wrap && unitsPerPixel > 0)
      breakParagraph(chain, cps, begin, end, r.width / unitsPerPixel, spans);
    else
      spans.push_back({begin, end, end});
    if (end == n) break;
    begin = end + 1;
  }
  return spans;
}

double alignOffset(TextAlign align, double boxWidth, double lineWidth) {
  switch (align) {
    case TextAlign::Center:
      return (boxWidth - lineWidth) / 2;
    case TextAlign::Right:
      return boxWidth - lineWidth;
    case TextAlign::Left:
      break;
  }
  return 0;
}

}  // namespace

Layout layOut(const FontChain& chain, const LayoutRequest& r) {
  // Positions come in 26.6 pixels at the layout em.
  const double unitsPerPixel = r.size / Font::kLayoutEm / 64.0;
  CodePoints cps = decodeUtf8(r.text);
  for (uint32_t& c : cps.chars) c = c == '\t' ? ' ' : c;

  // The line box: the primary font's ascender and descender centred in it.
  FT_Face primary = chain.front()->layoutFace.get();
  double em = primary->units_per_EM > 0 ? primary->units_per_EM : 1000;
  double ascent = primary->ascender / em * r.size, descent = -primary->descender / em * r.size;
  double lineHeight = kLineSpacing * r.size;
  double baselineInLine = (lineHeight - ascent - descent) / 2 + ascent;

  Layout out;
  for (const LineSpan& span : breakLines(chain, cps, r, unitsPerPixel)) {
    std::vector<ShapedGlyph> glyphs = shape(chain, cps.chars, span.begin, span.end);
    double total = 0, hanging = 0;
    for (const ShapedGlyph& g : glyphs) {
      total += g.advance * unitsPerPixel;
      if (g.cluster >= span.contentEnd) hanging += g.advance * unitsPerPixel;
    }
    TextLine line;
    line.top = static_cast<double>(out.lines.size()) * lineHeight;
    line.baseline = line.top + baselineInLine;
    line.height = lineHeight;
    line.width = total - hanging;
    line.left = alignOffset(r.align, r.width, line.width);

    double pen = line.left;
    for (const ShapedGlyph& g : glyphs) {
      out.glyphs.push_back({g.index, pen + g.xOffset * unitsPerPixel,
                            line.baseline - g.yOffset * unitsPerPixel, g.font});
      size_t byte = cps.offsets[g.cluster];
      if (line.clusters.empty() || line.clusters.back().byteOffset != byte)
        line.clusters.push_back({byte, pen, 0, g.font->file});
      line.clusters.back().advance += g.advance * unitsPerPixel;
      pen += g.advance * unitsPerPixel;
    }
    out.lines.push_back(std::move(line));
  }
  out.height = static_cast<double>(out.lines.size()) * lineHeight;
  if (r.valign == TextVAlign::Middle && r.height > 0) {
    if (std::optional<Rect> ink = inkOf(out.glyphs, r.size)) {
      double dy = r.height / 2 - (ink->y + ink->h / 2);
      for (PlacedGlyph& g : out.glyphs) g.y += dy;
      for (TextLine& line : out.lines) line.top += dy, line.baseline += dy;
    }
  }
  return out;
}

std::optional<Rect> inkOf(const std::vector<PlacedGlyph>& glyphs, double size) {
  // Outlines come in 26.6 pixels at the layout em, as the layout's positions do.
  const double unitsPerPixel = size / Font::kLayoutEm / 64.0;
  std::optional<Rect> ink;
  for (const PlacedGlyph& g : glyphs) {
    FT_Face face = g.font->layoutFace.get();
    if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    Rect r{g.x + m.horiBearingX * unitsPerPixel, g.y - m.horiBearingY * unitsPerPixel,
           m.width * unitsPerPixel, m.height * unitsPerPixel};
    if (r.empty()) continue;
    ink = ink ? ink->united(r) : r;
  }
  return ink;
}

}  // namespace stage
