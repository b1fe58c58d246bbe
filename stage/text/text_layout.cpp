#include "stage/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "stage/core/utf8.h"
#include "stage/text/kashida.h"
#include "stage/text/paragraph.h"
#include "stage/text/shaper.h"

namespace stage {

namespace {

constexpr double kFit = 1e-6;  // a line exactly as wide as the box fits
constexpr double kTabStopEms = 2;
constexpr double kMaxKashidaEms = 0.6;  // the most one join is lengthened by
constexpr size_t kMaxKashidaWords = 2;  // words lengthened on one line
// How far a word space may open, in plain spaces added, before a line takes kashida instead.
constexpr double kSpaceStretch = 0.6;
constexpr uint32_t kTatweel = 0x0640;

struct LineSpan {
  size_t begin, end;  // chars of the paragraph
  size_t contentEnd;  // the spaces from here to the end hang
};

bool breaksAfter(uint32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

bool stretches(uint32_t c) {
  return c == ' ' || c == 0x00A0 || c == 0x3000;
}

// All in 26.6 pixels at the layout em.
struct Metrics {
  double unitsPerPixel;
  double boxWidth;
  double tabStop = kTabStopEms * Font::kLayoutEm * 64;
  double nextTabStop(double x) const { return (std::floor(x / tabStop + kFit) + 1) * tabStop; }
};

// Greedy: each line takes words while they fit; a word wider than the box gets a line of its own.
std::vector<LineSpan> breakParagraph(const Paragraph& p, const std::vector<double>& advances,
                                     const Metrics& m) {
  std::vector<LineSpan> out;
  size_t n = p.size(), lineStart = 0, contentEnd = 0;
  double lineWidth = 0;  // of [lineStart, i)
  bool hasWord = false;
  for (size_t i = 0; i < n;) {
    size_t wordEnd = i;
    double word = 0;
    for (; wordEnd < n && !breaksAfter(p.chars[wordEnd]); ++wordEnd) word += advances[wordEnd];
    if (hasWord && wordEnd > i && lineWidth + word > m.boxWidth + kFit) {
      out.push_back({lineStart, i, contentEnd});
      lineStart = i;
      lineWidth = 0;
    }
    hasWord = hasWord || wordEnd > i;
    lineWidth += word;
    contentEnd = wordEnd;
    for (i = wordEnd; i < n && breaksAfter(p.chars[i]); ++i)
      lineWidth = p.chars[i] == '\t' ? m.nextTabStop(lineWidth) : lineWidth + advances[i];
  }
  out.push_back({lineStart, n, n});
  return out;
}

// A justified paragraph broken as evenly as its greedy breaking allows: the same number of lines
// (so its height stays), the breaks chosen to spread the room left over the lines rather than
// leave one loose line after a tight one, and a last line of one word avoided where a break
// elsewhere gives it a second. Paragraphs with tabs or leading spaces keep the greedy breaks.
std::vector<LineSpan> evenBreaks(const Paragraph& p, const std::vector<double>& advances,
                                 const Metrics& m, std::vector<LineSpan> greedy) {
  const size_t n = p.size(), lines = greedy.size();
  if (lines < 2 || n == 0 || breaksAfter(p.chars[0])) return greedy;
  struct Word {
    size_t begin, end;  // its chars; the spaces after it run to the next word's begin
  };
  std::vector<Word> words;
  for (size_t i = 0; i < n;) {
    if (p.chars[i] == '\t') return greedy;
    size_t end = i;
    while (end < n && !breaksAfter(p.chars[end])) ++end;
    words.push_back({i, end});
    for (i = end; i < n && breaksAfter(p.chars[i]); ++i)
      if (p.chars[i] == '\t') return greedy;
  }
  const size_t count = words.size();
  std::vector<double> before(n + 1, 0.0);  // advances of the chars before each
  for (size_t i = 0; i < n; ++i) before[i + 1] = before[i] + advances[i];
  auto width = [&](size_t a, size_t b) { return before[words[b].end] - before[words[a].begin]; };
  constexpr double kNone = std::numeric_limits<double>::infinity();
  // The cost of words a..b as one line: the square of the room it leaves.
  auto cost = [&](size_t a, size_t b, bool last) {
    double w = width(a, b);
    if (w > m.boxWidth + kFit && b > a) return kNone;
    if (last) return a == b ? m.boxWidth * m.boxWidth : 0.0;
    double slack = std::max(0.0, m.boxWidth - w);
    return slack * slack;
  };
  // best[l][k]: the least cost of setting the first k words on l lines; from[l][k]: where the
  // last of those lines begins.
  std::vector<std::vector<double>> best(lines + 1, std::vector<double>(count + 1, kNone));
  std::vector<std::vector<size_t>> from(lines + 1, std::vector<size_t>(count + 1, 0));
  best[0][0] = 0;
  for (size_t l = 1; l <= lines; ++l) {
    for (size_t k = l; k <= count; ++k) {
      for (size_t a = l - 1; a < k; ++a) {
        if (best[l - 1][a] == kNone) continue;
        double c = cost(a, k - 1, k == count);
        if (c == kNone) continue;
        if (best[l - 1][a] + c < best[l][k]) best[l][k] = best[l - 1][a] + c, from[l][k] = a;
      }
    }
  }
  if (best[lines][count] == kNone) return greedy;
  std::vector<LineSpan> out(lines);
  for (size_t l = lines, k = count; l > 0; k = from[l][k], --l) {
    size_t a = from[l][k];
    bool last = k == count;
    out[l - 1] = {words[a].begin, last ? n : words[k].begin, last ? n : words[k - 1].end};
  }
  return out;
}

struct LineGlyph {
  ShapedGlyph glyph;
  size_t ch;  // the paragraph's char it stands for
  double advance;
};

// A line's glyphs and where they stand before alignment.
struct ShapedLine {
  std::vector<LineGlyph> glyphs;
  double width = 0, hanging = 0;  // of what stays in the box and of the spaces past it
};

ShapedLine measure(const Paragraph& p, std::vector<ShapedGlyph> glyphs,
                   const std::vector<size_t>* origin, const LineSpan& span, const Metrics& m) {
  ShapedLine line;
  line.glyphs.reserve(glyphs.size());
  bool tabs = false;
  for (const ShapedGlyph& g : glyphs) {
    size_t ch = origin ? (*origin)[g.cluster] : g.cluster;
    tabs = tabs || p.chars[ch] == '\t';
    line.glyphs.push_back({g, ch, static_cast<double>(g.advance)});
  }
  if (tabs) {
    // Tab stops count from the paragraph's starting side; what stands before a tab in reading
    // order stands on that side of it.
    double pen = 0;
    auto place = [&](LineGlyph& g) {
      if (p.chars[g.ch] == '\t') g.advance = m.nextTabStop(pen) - pen;
      pen += g.advance;
    };
    if (p.rightToLeft())
      for (auto g = line.glyphs.rbegin(); g != line.glyphs.rend(); ++g) place(*g);
    else
      for (LineGlyph& g : line.glyphs) place(g);
  }
  for (const LineGlyph& g : line.glyphs) {
    (g.ch >= span.contentEnd ? line.hanging : line.width) += g.advance;
  }
  return line;
}

ShapedLine shapeLine(Shaper& shaper, const Paragraph& p, const LineSpan& span, const Metrics& m) {
  std::vector<FriBidiLevel> levels = p.lineLevels(span.begin, span.end);
  ShapingText text{p.shapingChars.data(), levels.data(), p.scripts.data(), p.fonts.data(),
                   p.size()};
  return measure(p, shaper.shape(text, span.begin, span.end), nullptr, span, m);
}

// The line shaped again with each join's tatweels in the text, so that the font joins them.
ShapedLine shapeWithKashida(Shaper& shaper, const Paragraph& p, const LineSpan& span,
                            const std::vector<KashidaJoin>& joins, const Metrics& m) {
  std::vector<int> extra(p.size(), 0);
  for (const KashidaJoin& j : joins) extra[j.after] += j.count;
  std::vector<FriBidiLevel> lineLevels = p.lineLevels(span.begin, span.end);
  std::vector<uint32_t> chars;
  std::vector<FriBidiLevel> levels;
  std::vector<hb_script_t> scripts;
  std::vector<const Font*> fonts;
  std::vector<size_t> origin;
  size_t begin = 0, end = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    if (i == span.begin) begin = chars.size();
    for (int k = 0; k <= extra[i]; ++k) {
      chars.push_back(k ? kTatweel : p.shapingChars[i]);
      levels.push_back(lineLevels[i]);
      scripts.push_back(k ? HB_SCRIPT_ARABIC : p.scripts[i]);
      fonts.push_back(p.fonts[i]);
      origin.push_back(i);
    }
    if (i + 1 == span.end) end = chars.size();
  }
  ShapingText text{chars.data(), levels.data(), scripts.data(), fonts.data(), chars.size()};
  return measure(p, shaper.shape(text, begin, end), &origin, span, m);
}

// Which joins a line lengthens first: the best kind of join, and among those the word nearest the
// line's middle, the words at either margin last, so that lengthened words never stand one under
// another down a margin.
std::vector<size_t> kashidaOrder(const Paragraph& p, const std::vector<KashidaJoin>& joins,
                                 const LineSpan& span) {
  const double length = static_cast<double>(span.contentEnd - span.begin);
  auto hasSpace = [&](size_t from, size_t to) {
    for (size_t c = from; c < to; ++c)
      if (stretches(p.chars[c])) return true;
    return false;
  };
  auto rank = [&](size_t i) {
    size_t at = joins[i].after;
    bool edge = !hasSpace(span.begin, at) || !hasSpace(at, span.contentEnd);
    double middle = std::abs((static_cast<double>(joins[i].after - span.begin) / length) - 0.5);
    return std::tuple(edge, joins[i].priority, middle);
  };
  std::vector<size_t> order(joins.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return rank(a) < rank(b); });
  return order;
}

// Lengthens a line to the box: by its word spaces (those after the line's last tab, whose stop
// would otherwise move), and only where they would open wider than a book's spaces by kashida
// in a word or two for what is beyond that.
ShapedLine justify(Shaper& shaper, const Paragraph& p, const LineSpan& span, ShapedLine line,
                   const std::vector<FriBidiArabicProp>& joining,
                   const std::vector<bool>& startsCluster, const Metrics& m) {
  double slack = m.boxWidth - line.width;
  if (slack <= kFit) return line;
  size_t lastTab = span.begin;
  for (size_t i = span.begin; i < span.contentEnd; ++i)
    if (p.chars[i] == '\t') lastTab = i;
  auto spacesOf = [&](ShapedLine& l) {
    std::vector<LineGlyph*> spaces;
    for (LineGlyph& g : l.glyphs) {
      if (g.ch >= lastTab && g.ch < span.contentEnd && stretches(p.chars[g.ch]))
        spaces.push_back(&g);
    }
    return spaces;
  };
  double spaceWidth = 0;
  std::vector<LineGlyph*> spaces = spacesOf(line);
  for (const LineGlyph* g : spaces) spaceWidth += g->advance / static_cast<double>(spaces.size());
  const double forKashida = slack - kSpaceStretch * spaceWidth * static_cast<double>(spaces.size());
  std::vector<KashidaJoin> joins =
      forKashida > kFit ? kashidaJoins(p, joining, startsCluster, span.begin, span.contentEnd)
                        : std::vector<KashidaJoin>{};
  const std::vector<size_t> order = kashidaOrder(p, joins, span);
  const double maxPerJoin = kMaxKashidaEms * Font::kLayoutEm * 64;
  // A font may join a tatweel a little wider or narrower than it stands alone: a line that came
  // out too long is given less, then none.
  double budget = forKashida;
  for (int attempt = 0; attempt < 2 && !joins.empty(); ++attempt) {
    for (KashidaJoin& j : joins) j.count = 0;
    if (spreadKashida(joins, order, budget, maxPerJoin, kMaxKashidaWords) == budget) break;
    ShapedLine longer = shapeWithKashida(shaper, p, span, joins, m);
    if (longer.width <= m.boxWidth + kFit) {
      line = std::move(longer);
      break;
    }
    budget -= longer.width - m.boxWidth;
  }
  slack = m.boxWidth - line.width;
  spaces = spacesOf(line);
  if (slack > kFit && !spaces.empty()) {
    for (LineGlyph* g : spaces) g->advance += slack / static_cast<double>(spaces.size());
    line.width = m.boxWidth;
  }
  return line;
}

double alignOffset(TextAlign align, bool rightToLeft, double boxWidth, double lineWidth) {
  switch (align) {
    case TextAlign::Center:
      return (boxWidth - lineWidth) / 2;
    case TextAlign::Right:
      return boxWidth - lineWidth;
    case TextAlign::Justify:
      return rightToLeft ? boxWidth - lineWidth : 0;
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
  Metrics m{unitsPerPixel, unitsPerPixel > 0 ? r.width / unitsPerPixel : 0};

  // The line box: the primary font's ascender and descender centred in it.
  FT_Face primary = chain.fonts.front()->layoutFace.get();
  double em = primary->units_per_EM > 0 ? primary->units_per_EM : 1000;
  double ascent = primary->ascender / em * r.size, descent = -primary->descender / em * r.size;
  double lineHeight = r.leading * r.size;
  double baselineInLine = (lineHeight - ascent - descent) / 2 + ascent;

  Layout out;
  Shaper shaper;
  size_t n = cps.chars.size();
  for (size_t paraBegin = 0;;) {
    size_t paraEnd = paraBegin;
    while (paraEnd < n && cps.chars[paraEnd] != '\n') ++paraEnd;
    Paragraph p =
        analyseParagraph(chain, cps.chars.data() + paraBegin, paraEnd - paraBegin, r.direction);

    std::vector<LineSpan> spans{{0, p.size(), p.size()}};
    std::vector<bool> startsCluster;
    if (r.wrap && unitsPerPixel > 0) {
      std::vector<FriBidiLevel> levels = p.levels;
      ShapingText text{p.shapingChars.data(), levels.data(), p.scripts.data(), p.fonts.data(),
                       p.size()};
      std::vector<double> advances(p.size(), 0.0);
      startsCluster.assign(p.size(), false);
      for (const ShapedGlyph& g : shaper.shape(text, 0, p.size())) {
        advances[g.cluster] += g.advance;
        startsCluster[g.cluster] = true;
      }
      spans = breakParagraph(p, advances, m);
      if (r.align == TextAlign::Justify) spans = evenBreaks(p, advances, m, std::move(spans));
    }
    std::vector<FriBidiArabicProp> joining;
    if (r.align == TextAlign::Justify && spans.size() > 1) joining = arabicJoining(p);

    for (size_t s = 0; s < spans.size(); ++s) {
      const LineSpan& span = spans[s];
      bool last = s + 1 == spans.size();
      ShapedLine shaped = shapeLine(shaper, p, span, m);
      if (r.align == TextAlign::Justify && !last)
        shaped = justify(shaper, p, span, std::move(shaped), joining, startsCluster, m);

      TextLine line;
      line.top = static_cast<double>(out.lines.size()) * lineHeight;
      line.baseline = line.top + baselineInLine;
      line.height = lineHeight;
      line.width = shaped.width * unitsPerPixel;
      line.left = alignOffset(r.align, p.rightToLeft(), r.width, line.width);
      line.endsParagraph = last;
      // The hanging spaces stand at the line's end: the right for a left-to-right paragraph, the
      // left for a right-to-left one.
      double pen = line.left - (p.rightToLeft() ? shaped.hanging * unitsPerPixel : 0);
      for (const LineGlyph& lg : shaped.glyphs) {
        const ShapedGlyph& g = lg.glyph;
        out.glyphs.push_back({g.index, pen + g.xOffset * unitsPerPixel,
                              line.baseline - g.yOffset * unitsPerPixel, g.font});
        size_t byte = cps.offsets[paraBegin + lg.ch];
        if (line.clusters.empty() || line.clusters.back().byteOffset != byte)
          line.clusters.push_back({byte, pen, 0, g.font->file});
        line.clusters.back().advance += lg.advance * unitsPerPixel;
        pen += lg.advance * unitsPerPixel;
      }
      out.lines.push_back(std::move(line));
    }
    if (paraEnd == n) break;
    paraBegin = paraEnd + 1;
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
