// The text engine on the application folder's real fonts: visual order in left-to-right
// paragraphs, per-character fallback, wrapping, alignment, drawing, and a map that is wrong.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <variant>

#include "app/unit_behaviours.h"
#include "app/unit_files.h"

#include "stage/core/app_folder.h"
#include "stage/display/text_block.h"
#include "stage/display/text_fit.h"
#include "stage/player.h"
#include "stage/stage.h"
#include "stage/text/text_engine.h"
#include "tests/text_engine_fixture.h"

namespace {

using stage::TextAlign;
using stage::TextBlock;
using stage::TextCluster;
using stage::TextEngine;
using stage::TextStyle;

class TextEngineTest : public testing_support::TextEngineFixture {
 protected:
  TextBlock& block(std::string text, TextStyle style, double width = 400, bool wrap = false) {
    return TextEngineFixture::block(std::move(text), std::move(style), width, wrap);
  }

  static TextStyle style(std::string face, double size = 20, bool bold = false,
                         TextAlign align = TextAlign::Left) {
    TextStyle s;
    s.face = std::move(face), s.size = size, s.bold = bold, s.align = align;
    return s;
  }

  const TextCluster* clusterAt(const TextBlock& b, size_t byte) {
    for (const auto& line : engine->lines(b))
      for (const auto& c : line.clusters)
        if (c.byteOffset == byte) return &c;
    return nullptr;
  }
};

TEST_F(TextEngineTest, PunctuationTypedFirstStandsAtTheLeftOfArabic) {
  for (const char* face : {"Simplified Arabic", "Traditional Arabic", "Arial", "AXtManal"}) {
    for (const char* text : {":العبارة الخطأ", ".العبارة الصحيحة", "(أ) الماء"}) {
      SCOPED_TRACE(std::string(face) + " / " + text);
      const auto& lines = engine->lines(block(text, style(face)));
      ASSERT_EQ(lines.size(), 1u);
      ASSERT_FALSE(lines[0].clusters.empty());
      EXPECT_EQ(lines[0].clusters.front().byteOffset, 0u);
      EXPECT_NE(lines[0].clusters.back().byteOffset, 0u);
    }
  }
}

TEST_F(TextEngineTest, LeadingSpaceShowsAsAGapAtTheLeft) {
  const auto& lines = engine->lines(block(" ص 21", style("Simplified Arabic", 20)));
  ASSERT_EQ(lines.size(), 1u);
  const auto& clusters = lines[0].clusters;
  ASSERT_GE(clusters.size(), 3u);
  EXPECT_EQ(clusters[0].byteOffset, 0u);
  EXPECT_DOUBLE_EQ(clusters[0].x, 0);
  EXPECT_GT(clusters[0].advance, 0.15 * 20);  // a space's width, about a quarter em
  EXPECT_LT(clusters[0].advance, 0.5 * 20);
  EXPECT_DOUBLE_EQ(clusters[1].x, clusters[0].advance);
  // "ص 21" reads right to left: the number stands left of ص, its digits in their own order.
  EXPECT_EQ(clusters[1].byteOffset, 4u);
  EXPECT_EQ(clusters.back().byteOffset, 1u);
}

TEST_F(TextEngineTest, MixedDirectionsStandInTheirVisualOrder) {
  struct Case {
    std::string text, left, right;  // the char `left` stands somewhere left of the char `right`
  };
  const Case cases[] = {
      {"Nile النيل river", "e", "ل"},  // Latin first, the Arabic word after it
      {"Nile النيل river", "ل", "ا"},  // the word read from the right: its last letter leftmost
      {"Nile النيل river", "ا", "r"},  // and the sentence goes on after it
      {"Nile (النيل) river", "(",
       "ل"},  // brackets round Arabic in a Latin sentence keep their side
      {"Nile (النيل) river", "ا", ")"},
      {"بحيرة ناصر (500 كم)", "5", "0"},  // digits in their own order inside Arabic
      {"بحيرة ناصر (500 كم)", "ك", "ن"},  // the later Arabic words stand further left
      {"بحيرة ناصر (500 كم)", "5",
       "("},  // in Arabic the opening bracket stands right of the number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + ": " + c.left + " left of " + c.right);
    TextBlock& b = block(c.text, style("Simplified Arabic"));
    const TextCluster* left = clusterAt(b, c.text.find(c.left));
    const TextCluster* right = clusterAt(b, c.text.find(c.right));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_LT(left->x, right->x);
  }
}

TEST_F(TextEngineTest, EachCharacterComesFromTheFirstFontThatHasIt) {
  struct Case {
    const char* face;
    bool bold;
    std::string text, at;  // the cluster starting with `at`
    const char* file;
  };
  const Case cases[] = {
      {"Simplified Arabic", false, "كلمة word", "ك", "NotoNaskhArabic-Regular.ttf"},
      {"Simplified Arabic", false, "كلمة word", "w", "LiberationSerif-Regular.ttf"},
      {"Simplified Arabic", true, "كلمة word", "ك", "NotoNaskhArabic-Bold.ttf"},
      {"Simplified Arabic", true, "كلمة word", "w", "LiberationSerif-Bold.ttf"},
      {"Arial", false, "Hello مرحبا", "H", "LiberationSans-Regular.ttf"},
      {"Arial", false, "Hello مرحبا", "م", "NotoSansArabic-Regular.ttf"},
      {"Arial", true, "Hello مرحبا", "H", "LiberationSans-Bold.ttf"},
      {"Traditional Arabic", false, "نص", "ن", "Amiri-Regular.ttf"},
      {"ALW Cool Hashimy.", false, "12:30", "1", "LiberationSerif-Regular.ttf"},  // its digits
      {"ALW Cool Hashimy.", false, "نص 12", "ن", "NotoKufiArabic-Regular.ttf"},
      {"ALW Cool Hashimy.", false, "12:30", ":", "NotoSansArabic-Regular.ttf"},
      {"Miriam Fixed", false, "x = ب", "ب", "NotoSansArabic-Regular.ttf"},
      {"No Such Face", false, "Hello", "H", "LiberationSans-Regular.ttf"},  // the default face
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + (c.bold ? " bold: " : ": ") + c.text + " at " + c.at);
    TextBlock& b = block(c.text, style(c.face, 20, c.bold));
    const TextCluster* cluster = clusterAt(b, c.text.find(c.at));
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->fontFile, c.file);
  }
}

TEST_F(TextEngineTest, WrapsAtSpacesWithinTheWidth) {
  const std::string text = "تتكون الأرض من طبقات عدة أهمها القشرة والوشاح واللب الخارجي والداخلي";
  const double width = 150, size = 16;
  TextBlock& wrapped = block(text, style("Simplified Arabic", size), width, true);
  const auto& lines = engine->lines(wrapped);
  ASSERT_GE(lines.size(), 3u);
  size_t words = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    EXPECT_LE(lines[i].width, width + 1e-6);
    EXPECT_GT(lines[i].width, 0);
    EXPECT_DOUBLE_EQ(lines[i].top, static_cast<double>(i) * 1.25 * size);
    for (const auto& c : lines[i].clusters) {
      bool startsWord = c.byteOffset == 0 || text[c.byteOffset - 1] == ' ';
      words += startsWord && text[c.byteOffset] != ' ';
    }
  }
  EXPECT_EQ(words, 11u);  // every word once
  EXPECT_DOUBLE_EQ(engine->height(wrapped), static_cast<double>(lines.size()) * 1.25 * size);

  EXPECT_EQ(engine->lines(block(text, style("Simplified Arabic", size), width, false)).size(), 1u);
  EXPECT_EQ(engine->lines(block("سطر\nسطر\n", style("Arial", size), width, false)).size(), 3u);
  // A word wider than the box keeps a line of its own rather than vanishing.
  EXPECT_EQ(engine->lines(block("a Pneumonoultramicroscopic b", style("Arial"), 60, true)).size(),
            3u);
}

// The same words with more leading break alike and only stand further apart, each baseline in
// the middle of its taller line; two blocks differing only in leading lay out apart.
TEST_F(TextEngineTest, LeadingSetsTheLineHeightAlone) {
  const std::string text = "تتكون الأرض من طبقات عدة أهمها القشرة والوشاح واللب الخارجي والداخلي";
  const double size = 16;
  const auto& normal = engine->lines(block(text, style("Simplified Arabic", size), 150, true));
  TextStyle loose = style("Simplified Arabic", size);
  loose.leading = 1.7;
  TextBlock& looseBlock = block(text, loose, 150, true);
  const auto& spaced = engine->lines(looseBlock);
  ASSERT_EQ(spaced.size(), normal.size());
  ASSERT_GE(spaced.size(), 3u);
  for (size_t i = 0; i < spaced.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    EXPECT_DOUBLE_EQ(spaced[i].top, static_cast<double>(i) * 1.7 * size);
    EXPECT_DOUBLE_EQ(spaced[i].height, 1.7 * size);
    EXPECT_DOUBLE_EQ(spaced[i].width, normal[i].width);
    EXPECT_NEAR(spaced[i].baseline - spaced[i].top,
                normal[i].baseline - normal[i].top + 0.225 * size, 1e-9);
  }
  EXPECT_DOUBLE_EQ(engine->height(looseBlock), static_cast<double>(spaced.size()) * 1.7 * size);
}

TEST_F(TextEngineTest, AlignsEachLineInTheBox) {
  const double width = 300;
  double natural = engine->lines(block("الماء", style("Arial"), width)).front().width;
  struct Case {
    TextAlign align;
    double left;
  };
  for (Case c : {Case{TextAlign::Left, 0}, Case{TextAlign::Center, (width - natural) / 2},
                 Case{TextAlign::Right, width - natural}}) {
    const auto& line =
        engine->lines(block("الماء", style("Arial", 20, false, c.align), width)).front();
    EXPECT_NEAR(line.left, c.left, 1e-9);
    EXPECT_NEAR(line.clusters.front().x, c.left, 1e-9);
  }
}

// Words reach above and below the line differently ("تالى" hardly below, "ج" deep); a label
// centred by its line box sat high in its plate.
TEST_F(TextEngineTest, MiddleAlignCentresTheInkInTheGivenHeight) {
  for (const char* text : {"تالى", "الوحدة الثانية", "(ج)", "55.5 "}) {
    SCOPED_TRACE(text);
    TextStyle s = style("Simplified Arabic", 22, true, TextAlign::Center);
    TextBlock& top = block(text, s);
    s.valign = stage::TextVAlign::Middle;
    blocks.push_back(std::make_unique<TextBlock>(*stage, text, s, 120, 64, false));
    TextBlock& middle = *blocks.back();
    auto ink = engine->inkBounds(middle);
    ASSERT_TRUE(ink.has_value());
    EXPECT_NEAR(ink->y + ink->h / 2, 32, 0.01);
    EXPECT_NEAR(ink->h, engine->inkBounds(top)->h, 0.01) << "the glyphs changed, not only moved";
  }
}

TEST_F(TextEngineTest, RangeBoundsCoverARunOfSpaces) {
  const std::string text = "يغلي الماء     عند مئة درجة";
  TextBlock& b = block(text, style("Simplified Arabic", 20));
  size_t begin = text.find("     "), end = begin + 5;
  auto box = engine->rangeBounds(b, begin, end);
  ASSERT_TRUE(box.has_value());
  double spaces = 0;
  for (size_t i = begin; i < end; ++i) spaces += clusterAt(b, i)->advance;
  EXPECT_NEAR(box->w, spaces, 1e-6);  // the spaces stand together
  EXPECT_DOUBLE_EQ(box->h, 1.25 * 20);
  EXPECT_DOUBLE_EQ(box->y, 0);
  EXPECT_FALSE(engine->rangeBounds(b, begin, begin).has_value());
}

// A label too wide for its plate is cut between characters and ends in an ellipsis; one that
// fits is given whole.
TEST_F(TextEngineTest, ALabelIsCutToItsWidthWithAnEllipsis) {
  std::string longArabic;
  for (int i = 0; i < 3000; ++i) longArabic += "ص 49 ";
  struct Case {
    std::string text;
    double width;
    bool whole;
  };
  const Case cases[] = {
      {" ص 21", 240, true},
      {longArabic, 240, false},
      {std::string(100000, 'W'), 120, false},
      {"WWWW", 1, false},  // not even one letter fits: the ellipsis alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    TextBlock& b = block("", style("AXtManal", 16, false, TextAlign::Center), 440);
    stage::setTextWithin(b, c.text, c.width);
    if (c.whole) {
      EXPECT_EQ(b.text(), c.text);
      continue;
    }
    const std::string ellipsis = "\u2026";
    ASSERT_GE(b.text().size(), ellipsis.size());
    std::string kept = b.text().substr(0, b.text().size() - ellipsis.size());
    EXPECT_EQ(b.text().substr(kept.size()), ellipsis);
    EXPECT_EQ(c.text.substr(0, kept.size()), kept);
    if (c.width > 1) {
      EXPECT_LE(engine->rangeBounds(b, 0, b.text().size())->w, c.width);
      // One character more would not have fitted.
      TextBlock& longer = block(c.text.substr(0, kept.size() + 2) + ellipsis, b.style(), 440);
      EXPECT_GT(engine->rangeBounds(longer, 0, longer.text().size())->w, c.width * 0.9);
    }
  }
}

TEST_F(TextEngineTest, DrawsInsideTheBoxWithoutDisturbingLayout) {
  TextBlock& b = block("نص Text", style("Arial", 20), 200);
  double before = engine->lines(b).front().width;

  const int scale = 3, w = 200 * scale, h = 40 * scale;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, 0, 5);
  engine->draw(cr, b);
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  // Ink only across the laid-out width and within the line box.
  const auto* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface), inked = 0;
  double boxBottom = (5 + engine->height(b)) * scale, inkRight = before * scale + 2;
  bool outside = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (data[y * stride + x * 4 + 3] != 0) {
        ++inked;
        outside = outside || y < 5 * scale || y > boxBottom || x > inkRight;
      }
  cairo_surface_destroy(surface);
  EXPECT_GT(inked, 200);
  EXPECT_FALSE(outside);

  // Same text, new layout (another width): cairo must not have resized the faces layout uses.
  EXPECT_DOUBLE_EQ(engine->lines(block("نص Text", style("Arial", 20), 201)).front().width, before);
}

// The unit's texts, laid out ahead in idle slices: a screen shown for the first time finds its
// words shaped. A slice of no time does nothing; enough slices do them all.
TEST_F(TextEngineTest, TheMovieTextsAreLaidOutAheadOfTheirScreens) {
  stage::AppFolder files(DIST_DIR);
  stage::BehaviourRegistry registry;
  unit::registerBehaviours(registry);
  stage::Player player(files, registry, stage::Services{.text = engine.get()});
  ASSERT_TRUE(player.open(unit::kUnitMovie).ok());
  std::vector<std::unique_ptr<TextBlock>> defined;
  for (const auto& [name, symbol] : player.movie().symbols) {
    if (const auto* t = std::get_if<stage::TextDef>(&symbol.def))
      defined.push_back(std::make_unique<TextBlock>(player.stage(), t->text, t->style, t->width,
                                                    t->height, t->wrap));
  }
  ASSERT_GT(defined.size(), 100u);
  auto laidOut = [&] {
    return std::count_if(defined.begin(), defined.end(),
                         [&](const auto& b) { return engine->laidOut(*b); });
  };
  const long before = laidOut();
  EXPECT_LT(before, long(defined.size()) / 2) << "most are on screens not shown yet";
  EXPECT_TRUE(player.layOutAhead(0));
  EXPECT_EQ(laidOut(), before);
  int slices = 0;
  while (player.layOutAhead(1)) ASSERT_LT(++slices, 10000);
  EXPECT_EQ(laidOut(), long(defined.size()));
  EXPECT_FALSE(player.layOutAhead(1));
}

TEST(TextEngineOpen, AWrongFontMapIsAnErrorNamingWhatIsWrong) {
  struct Case {
    std::string dir, named;
  };
  const Case cases[] = {
      {FIXTURES_DIR "/fonts-missing-face", "Nowhere Sans"},
      {FIXTURES_DIR "/fonts-missing-file", "NotThere-Regular.ttf"},
      {FIXTURES_DIR "/fonts-no-default", "Arial"},
      {FIXTURES_DIR "/no-such-folder", "fontmap.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    auto opened = TextEngine::open(c.dir);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().describe().find(c.named), std::string::npos)
        << opened.error().describe();
  }
}

}  // namespace
