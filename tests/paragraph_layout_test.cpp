// Paragraphs on the application folder's real fonts: wrapped lines reordered from the levels of
// their whole paragraph, the paragraph's direction, tab stops, and justified lines.
#include <gtest/gtest.h>

#include <hb-subset.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "stage/core/utf8.h"
#include "stage/display/text_block.h"
#include "stage/stage.h"
#include "stage/text/font_pack.h"
#include "stage/text/text_engine.h"
#include "tests/text_engine_fixture.h"

namespace {

using stage::TextAlign;
using stage::TextBlock;
using stage::TextCluster;
using stage::TextDirection;
using stage::TextLine;
using stage::TextStyle;

// The line and cluster that draw the char at `byte`.
std::pair<int, const TextCluster*> find(const std::vector<TextLine>& ls, size_t byte) {
  for (size_t l = 0; l < ls.size(); ++l)
    for (const TextCluster& c : ls[l].clusters)
      if (c.byteOffset == byte) return {static_cast<int>(l), &c};
  return {-1, nullptr};
}

class ParagraphLayoutTest : public testing_support::TextEngineFixture {
 protected:
  const std::vector<TextLine>& lines(std::string text, double width, bool wrap,
                                     TextDirection dir = TextDirection::Ltr,
                                     TextAlign align = TextAlign::Right,
                                     std::string face = "Simplified Arabic", double size = 22) {
    TextStyle s;
    s.face = std::move(face), s.size = size, s.align = align, s.direction = dir;
    return engine->lines(block(std::move(text), std::move(s), width, wrap));
  }
};

// Pieces of text that must stand on one line, `left` somewhere left of `right`.
struct OrderCase {
  std::string text;
  double width;  // 0: not wrapped
  TextDirection dir;
  std::string left, right;
};

void expectOrder(const std::vector<TextLine>& ls, const OrderCase& c, bool mustWrap) {
  SCOPED_TRACE(c.text + " at " + std::to_string(c.width) + ": \"" + c.left + "\" left of \"" +
               c.right + "\"");
  if (mustWrap) {
    ASSERT_GE(ls.size(), 2u);
  }
  size_t leftAt = c.text.find(c.left), rightAt = c.text.find(c.right);
  ASSERT_NE(leftAt, std::string::npos);
  ASSERT_NE(rightAt, std::string::npos);
  auto [leftLine, left] = find(ls, leftAt);
  auto [rightLine, right] = find(ls, rightAt);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  ASSERT_EQ(leftLine, rightLine);
  EXPECT_LT(left->x, right->x);
}

// A line reordered alone took the punctuation and the numbers at its break for the start or end
// of a left-to-right line: a colon at the right end where the reader starts, a number and its
// unit swapped, a closing bracket shown as an opening one.
TEST_F(ParagraphLayoutTest, WrappedLinesReadAsTheirParagraph) {
  const OrderCase cases[] = {
      {"الوحدة الثانية: الموارد المائية", 166, TextDirection::Ltr, ":", "الثانية"},
      {"يزيد الطلب على المياه، بزيادة السكان", 224, TextDirection::Ltr, "،", "المياه"},
      {"يزيد طوله على 6600 كيلومتر", 150, TextDirection::Ltr, "كيلومتر", "6600"},
      {"تستهلك الزراعة 85% من المياه", 150, TextDirection::Ltr, "من", "85%"},
      {"نصيب مصر 55.5 مليار متر مكعب", 120, TextDirection::Ltr, "مليار", "55.5"},
      {"انظر الشكل (رسم توضيحى)", 216, TextDirection::Ltr, ")", "توضيحى"},
      {"الوحدة الثانية: الموارد المائية", 166, TextDirection::Rtl, ":", "الثانية"},
      {"يزيد طوله على 6600 كيلومتر", 150, TextDirection::Auto, "كيلومتر", "6600"},
  };
  for (const OrderCase& c : cases) expectOrder(lines(c.text, c.width, true, c.dir), c, true);
}

TEST_F(ParagraphLayoutTest, TheDirectionDecidesWhereNeutralsAtTheEndsStand) {
  const OrderCase cases[] = {
      {".العبارة الصحيحة", 0, TextDirection::Ltr, ".", "ل"},   // the unit's rule: typed first
      {"العبارة الصحيحة.", 0, TextDirection::Ltr, "ل", "."},   // ... else it shows at the right
      {"العبارة الصحيحة.", 0, TextDirection::Rtl, ".", "ل"},   // typed in reading order
      {"العبارة الصحيحة.", 0, TextDirection::Auto, ".", "ل"},  // the first strong letter decides
      {"12 النيل.", 0, TextDirection::Auto, ".", "12"},        // ... past the digits
      {"Nile النيل.", 0, TextDirection::Auto, "N", "."},
      {"النيل Nile river.", 0, TextDirection::Rtl, "Nile", "river"},  // Latin keeps its order
      {"النيل Nile river.", 0, TextDirection::Rtl, "river", "النيل"},
      {"النيل Nile river.", 0, TextDirection::Rtl, ".", "Nile"},
  };
  for (const OrderCase& c : cases) expectOrder(lines(c.text, 400, false, c.dir), c, false);
  // Nothing strong at all: left to right.
  const auto& digits = lines("12.", 400, false, TextDirection::Auto);
  EXPECT_LT(find(digits, 0).second->x, find(digits, 2).second->x);
}

// The spaces at a break hang past the line's end, which for a right-to-left paragraph is its left:
// each line's last word still meets the box's right edge, its first the left edge when justified.
TEST_F(ParagraphLayoutTest, SpacesAtABreakHangAtTheParagraphsEnd) {
  const std::string text = "يزيد الطلب على المياه بزيادة السكان واتساع الرقعة الزراعية";
  for (TextAlign align : {TextAlign::Right, TextAlign::Left}) {
    const auto& ls = lines(text, 150, true, TextDirection::Rtl, align);
    ASSERT_GE(ls.size(), 3u);
    for (const TextLine& l : ls) {
      double inkLeft = 1e9, inkRight = -1e9;
      for (const TextCluster& c : l.clusters) {
        if (text[c.byteOffset] == ' ') continue;
        inkLeft = std::min(inkLeft, c.x), inkRight = std::max(inkRight, c.x + c.advance);
      }
      EXPECT_NEAR(inkLeft, l.left, 1e-6);
      EXPECT_NEAR(inkRight, l.left + l.width, 1e-6);
      EXPECT_NEAR(align == TextAlign::Right ? l.left + l.width : l.left,
                  align == TextAlign::Right ? 150 : 0, 1e-6);
    }
  }
}

// A run is shaped with the paragraph around it and is the text's start only where it is: a line
// that a break lets begin with a mark was shaped as a text of its own, and showed the mark on
// a dotted circle, as for a mark with nothing before it.
TEST_F(ParagraphLayoutTest, ALineIsShapedInItsParagraphsContext) {
  const std::string text = "ب ِبب";  // the kasra stands after the space
  const auto& ls = lines(text, 10, true, TextDirection::Rtl);
  ASSERT_EQ(ls.size(), 2u);
  auto [line, mark] = find(ls, text.find("ِ"));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(line, 1);
  EXPECT_NEAR(mark->advance, 0, 1e-6) << "drawn on a dotted circle";
  // The same mark opening the text has nothing to sit on.
  EXPECT_GT(find(lines("ِبب", 400, false), 0).second->advance, 1);
}

// A tab separates segments, which the bidi algorithm orders apart, and moves on to a stop every
// 2 em from the paragraph's starting side.
TEST_F(ParagraphLayoutTest, TabsSeparateSegmentsAndStopEveryTwoEms) {
  const double size = 20;
  const auto& hebrew =
      lines("\u05d0\t\u05d1", 400, false, TextDirection::Ltr, TextAlign::Left, "Arial", size);
  EXPECT_LT(find(hebrew, 0).second->x, find(hebrew, 3).second->x) << "the tab keeps them apart";

  const auto& ltr =
      lines("a\tb\tc", 400, false, TextDirection::Ltr, TextAlign::Left, "Arial", size);
  EXPECT_NEAR(find(ltr, 2).second->x, 2 * size, 1e-6);
  EXPECT_NEAR(find(ltr, 4).second->x, 4 * size, 1e-6);

  const std::string arabic = "ا\tب";
  const auto& rtl =
      lines(arabic, 400, false, TextDirection::Rtl, TextAlign::Right, "Simplified Arabic", size);
  const TextCluster* beh = find(rtl, arabic.find("ب")).second;
  EXPECT_NEAR(beh->x + beh->advance, 400 - 2 * size, 1e-6);
  const TextCluster* tab = find(rtl, arabic.find('\t')).second;
  EXPECT_NEAR(tab->x + tab->advance, find(rtl, 0).second->x, 1e-6);

  // A line breaks where the stop would carry the next word past the box.
  EXPECT_EQ(
      lines("a\tb", 2.2 * size, true, TextDirection::Ltr, TextAlign::Left, "Arial", size).size(),
      2u);
}

const std::string kParagraph =
    "يعد نهر النيل المصدر الرئيسى للمياه فى مصر، إذ يمدها بنحو 55.5 مليار متر مكعب كل عام. "
    "ويزيد الطلب على المياه بزيادة السكان واتساع الرقعة الزراعية. "
    "وتستهلك الزراعة نحو 85% من المياه، ثم تأتى الصناعة والاستخدام المنزلى.";

// Where a justified line grew past the same line unjustified: its non-space clusters that grew
// took kashida (tatweels join onto the letter before them), by how much.
std::vector<std::pair<size_t, double>> kashidaOf(const TextLine& justified, const TextLine& plain,
                                                 const std::string& text) {
  std::vector<std::pair<size_t, double>> out;
  for (const TextCluster& j : justified.clusters) {
    if (text[j.byteOffset] == ' ') continue;
    for (const TextCluster& p : plain.clusters) {
      if (p.byteOffset == j.byteOffset && j.advance > p.advance + 1e-6)
        out.emplace_back(j.byteOffset, j.advance - p.advance);
    }
  }
  return out;
}

// The joins a book lengthens: after seen and sad (or an author's tatweel), before a final ha or
// ta marbuta, before a medial beh-like letter; never inside a word of two letters.
bool allowedJoin(const std::string& text, size_t byte) {
  stage::CodePoints cps = stage::decodeUtf8(text);
  auto isMark = [](uint32_t c) { return (c >= 0x064B && c <= 0x0652) || c == 0x0670; };
  auto isLetter = [](uint32_t c) { return c >= 0x0621 && c <= 0x064A; };
  auto joinsOnlyBefore = [](uint32_t c) {
    return std::u32string(U"اأإآدذرزوؤة").find(c) != std::u32string::npos;
  };
  size_t i = 0;
  while (cps.offsets[i] != byte) ++i;
  size_t wordBegin = i, wordEnd = i, letters = 0;
  while (wordBegin > 0 && cps.chars[wordBegin - 1] != ' ') --wordBegin;
  while (wordEnd < cps.chars.size() && cps.chars[wordEnd] != ' ') ++wordEnd;
  for (size_t k = wordBegin; k < wordEnd; ++k) letters += isLetter(cps.chars[k]);
  size_t j = i + 1;
  while (j < wordEnd && isMark(cps.chars[j])) ++j;
  size_t after = j + 1;
  while (after < wordEnd && isMark(cps.chars[after])) ++after;
  if (j >= wordEnd || letters < 3) return false;
  uint32_t c = cps.chars[i], next = cps.chars[j];
  bool nextIsMedial = !joinsOnlyBefore(next) && after < wordEnd &&
                      (isLetter(cps.chars[after]) || cps.chars[after] == 0x0640);
  if (std::u32string(U"سشصضـ").find(c) != std::u32string::npos) return true;
  if ((next == U'ه' || next == U'ة') && !nextIsMedial) return true;
  return std::u32string(U"بتثنيىئ").find(next) != std::u32string::npos && nextIsMedial;
}

// Whether the word holding `byte` has a join a book lengthens.
bool wordTakesKashida(const std::string& text, size_t byte) {
  size_t begin = text.rfind(' ', byte), end = text.find(' ', byte);
  begin = begin == std::string::npos ? 0 : begin + 1;
  end = end == std::string::npos ? text.size() : end;
  stage::CodePoints cps = stage::decodeUtf8(text.substr(begin, end - begin));
  for (size_t i = 0; i < cps.chars.size(); ++i) {
    // A letter that joins only the one before it (alef, dal, reh, waw ...) leads into no join.
    if (std::u32string(U"ءاأإآدذرزوؤة").find(cps.chars[i]) != std::u32string::npos) continue;
    if (allowedJoin(text, begin + cps.offsets[i])) return true;
  }
  return false;
}

// Every line but the last meets both edges of its box. It opens its word spaces first; only a
// line whose spaces would open past 1.6 plain spaces takes kashida, at the joins books lengthen,
// no more than 0.6 em at any one, in no more than two words, and in a word at either margin only
// when no word between them could take it (lengthened words never line up down a margin). The
// last line is as set.
TEST_F(ParagraphLayoutTest, AJustifiedArabicParagraphOpensItsSpacesThenTakesKashida) {
  const double size = 22;
  size_t kashidaLines = 0, spaceLines = 0;
  for (double width : {220.0, 250.0, 330.0, 420.0}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const auto& plain = lines(kParagraph, width, true, TextDirection::Rtl, TextAlign::Right);
    const auto& justified = lines(kParagraph, width, true, TextDirection::Rtl, TextAlign::Justify);
    ASSERT_EQ(justified.size(), plain.size());
    ASSERT_GE(justified.size(), 3u);
    for (size_t l = 0; l < justified.size(); ++l) {
      SCOPED_TRACE("line " + std::to_string(l));
      const TextLine& line = justified[l];
      double inkLeft = 1e9, inkRight = -1e9;
      for (const TextCluster& c : line.clusters) {
        if (kParagraph[c.byteOffset] == ' ' && c.x + c.advance <= line.left + 1e-6) continue;
        inkLeft = std::min(inkLeft, c.x), inkRight = std::max(inkRight, c.x + c.advance);
      }
      EXPECT_NEAR(inkRight, width, 1e-6);
      bool last = l + 1 == justified.size();
      EXPECT_EQ(line.endsParagraph, last);
      if (last) {
        EXPECT_DOUBLE_EQ(line.width, plain[l].width);
        EXPECT_TRUE(kashidaOf(line, plain[l], kParagraph).empty());
        continue;
      }
      EXPECT_NEAR(inkLeft, 0, 1e-6);
      EXPECT_NEAR(line.width, width, 1e-6);
      // The line's word spaces (not the one hanging at its end), before and after.
      double plainSpace = 0, opened = 0;
      size_t spaces = 0;
      for (const TextCluster& j : line.clusters) {
        if (kParagraph[j.byteOffset] != ' ' || j.x + j.advance <= line.left + 1e-6) continue;
        for (const TextCluster& p : plain[l].clusters) {
          if (p.byteOffset == j.byteOffset) plainSpace = p.advance, opened = j.advance - p.advance;
        }
        ++spaces;
      }
      ASSERT_GT(spaces, 0u);
      ASSERT_GT(plainSpace, 0);
      auto grown = kashidaOf(line, plain[l], kParagraph);
      if (grown.empty()) {
        ++spaceLines;
        continue;
      }
      ++kashidaLines;
      EXPECT_GE(opened, 0.6 * plainSpace - 1e-6) << "kashida before the spaces opened";
      EXPECT_LE(grown.size(), 2u);
      // The words of the line in reading order, and which of them took kashida.
      size_t first = kParagraph.size(), lastByte = 0;
      for (const TextCluster& c : line.clusters) {
        if (kParagraph[c.byteOffset] == ' ') continue;
        first = std::min(first, c.byteOffset), lastByte = std::max(lastByte, c.byteOffset);
      }
      std::vector<std::pair<size_t, bool>> words;  // start byte, lengthened
      for (size_t b = first; b <= lastByte; b = kParagraph.find(' ', b) + 1) {
        size_t end = std::min(kParagraph.find(' ', b), kParagraph.size());
        bool took = std::any_of(grown.begin(), grown.end(),
                                [&](auto g) { return g.first >= b && g.first < end; });
        words.emplace_back(b, took);
        if (end >= lastByte) break;
      }
      for (auto [byte, grew] : grown) {
        SCOPED_TRACE("kashida after byte " + std::to_string(byte));
        EXPECT_TRUE(allowedJoin(kParagraph, byte));
        EXPECT_LE(grew, 0.6 * size + 1e-6);
      }
      if (words.front().second || words.back().second) {
        for (size_t w = 1; w + 1 < words.size(); ++w) {
          if (!wordTakesKashida(kParagraph, words[w].first)) continue;
          EXPECT_TRUE(words[w].second)
              << "a margin's word lengthened before the word at byte " << words[w].first;
        }
      }
    }
  }
  // Both ways are seen: lines the spaces fill, and lines too loose for them alone.
  EXPECT_GE(spaceLines, 3u);
  EXPECT_GE(kashidaLines, 2u);
}

// A justified paragraph is broken as evenly as its lines allow: as many lines as the greedy
// breaking gives (its height stays), no more room left over them in all (the sum of each line's
// room squared), less somewhere, and never a last line of one word.
TEST_F(ParagraphLayoutTest, AJustifiedParagraphSpreadsItsRoomOverItsLines) {
  auto natural = [&](const TextLine& line) {
    size_t first = kParagraph.size(), last = 0;
    for (const TextCluster& c : line.clusters) {
      if (kParagraph[c.byteOffset] == ' ') continue;
      first = std::min(first, c.byteOffset), last = std::max(last, c.byteOffset);
    }
    size_t end = std::min(kParagraph.find(' ', last), kParagraph.size());
    return lines(kParagraph.substr(first, end - first), 0, false, TextDirection::Rtl).front().width;
  };
  bool tighter = false;
  for (double width = 200; width <= 420; width += 20) {
    SCOPED_TRACE("width " + std::to_string(width));
    const auto& greedy = lines(kParagraph, width, true, TextDirection::Rtl, TextAlign::Right);
    const auto& even = lines(kParagraph, width, true, TextDirection::Rtl, TextAlign::Justify);
    ASSERT_EQ(even.size(), greedy.size());
    double greedyRoom = 0, evenRoom = 0;
    for (size_t l = 0; l + 1 < even.size(); ++l) {
      greedyRoom += std::pow(width - natural(greedy[l]), 2);
      evenRoom += std::pow(width - natural(even[l]), 2);
    }
    auto lastOfOneWord = [&](const TextLine& line) {
      size_t first = kParagraph.size();
      for (const TextCluster& c : line.clusters) first = std::min(first, c.byteOffset);
      return kParagraph.find(' ', first) == std::string::npos;
    };
    EXPECT_FALSE(lastOfOneWord(even.back()));
    if (lastOfOneWord(greedy.back())) continue;  // its one word moved up costs room above
    EXPECT_LE(evenRoom, greedyRoom + 1e-6);
    tighter = tighter || evenRoom < greedyRoom - 1;
  }
  EXPECT_TRUE(tighter);
}

// A subset of the Naskh face without the tatweel, packed as a face of its own.
std::string naskhWithoutTatweel() {
  std::ifstream in(std::string(DIST_DIR) + "/fonts/NotoNaskhArabic-Regular.ttf", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string font = bytes.str();
  hb_blob_t* blob = hb_blob_create(font.data(), static_cast<unsigned>(font.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  hb_set_t* unicodes = hb_subset_input_unicode_set(input);
  hb_set_add_range(unicodes, 0x20, 0x7e);
  hb_set_add_range(unicodes, 0x0600, 0x06ff);
  hb_set_del(unicodes, 0x0640);
  hb_face_t* subset = hb_subset_or_fail(face, input);
  hb_blob_t* out = subset ? hb_face_reference_blob(subset) : hb_blob_get_empty();
  unsigned length = 0;
  const char* data = hb_blob_get_data(out, &length);
  std::string result(data, length);
  hb_blob_destroy(out);
  hb_face_destroy(subset);
  hb_subset_input_destroy(input);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return stage::writeFontPack(
      {"<fontmap><file name=\"N.ttf\"/><face name=\"No Tatweel\" regular=\"N.ttf\"/></fontmap>",
       {{"N.ttf", result}}});
}

// Latin has no kashida, nor has a face without the tatweel: their lines fill by the spaces alone.
TEST_F(ParagraphLayoutTest, WithoutKashidaTheSpacesFillTheLine) {
  ASSERT_TRUE(engine->addPack("no-tatweel", naskhWithoutTatweel()).ok());
  struct Case {
    std::string face, text;
    TextDirection dir;
  };
  const Case cases[] = {
      {"No Tatweel", kParagraph, TextDirection::Rtl},
      {"Arial", "The Nile brings Egypt about 55.5 billion cubic metres of water every year.",
       TextDirection::Ltr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    const auto& plain = lines(c.text, 250, true, c.dir, TextAlign::Left, c.face);
    const auto& justified = lines(c.text, 250, true, c.dir, TextAlign::Justify, c.face);
    ASSERT_EQ(justified.size(), plain.size());
    ASSERT_GE(justified.size(), 2u);
    for (size_t l = 0; l + 1 < justified.size(); ++l) {
      EXPECT_NEAR(justified[l].width, 250, 1e-6);
      EXPECT_NEAR(justified[l].left, 0, 1e-6);
      EXPECT_TRUE(kashidaOf(justified[l], plain[l], c.text).empty());
    }
  }
}

}  // namespace
