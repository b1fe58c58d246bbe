// The summary's pages as a printed summary sets them, on the real movie and fonts: running
// paragraphs, right to left and justified, no paragraph ending on a word of its own, and the text
// reaching down beside its picture (the pages once held one sentence a line, their lower third
// empty).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stage/movie/instantiate.h"
#include "stage/text/text_engine.h"
#include "tests/unit_movie_fixture.h"

namespace {

using stage::Clip;
using stage::TextBlock;

constexpr int kPages = 8;

class SummaryContent : public testing_support::UnitMovieFixture {
 protected:
  void SetUp() override {
    pager = openSection("rr1", "summary");
    ASSERT_NE(pager, nullptr);
  }

  // The page's running text: its paragraphs and, on page 4, its note.
  std::vector<TextBlock*> body() {
    std::vector<TextBlock*> blocks;
    for (auto& child : pager->children()) {
      auto* t = dynamic_cast<TextBlock*>(child.get());
      if (t && (t->name().starts_with("paragraph_") || t->name() == "note")) blocks.push_back(t);
    }
    return blocks;
  }

  // The words on a line, counted from the bytes its clusters start at.
  size_t wordsOn(const TextBlock& block, const stage::TextLine& line) {
    size_t from = block.text().size(), to = 0;
    for (const auto& c : line.clusters) {
      from = std::min(from, c.byteOffset);
      to = std::max(to, c.byteOffset + 1);
    }
    std::string said = block.text().substr(from, to - from);
    size_t words = 0;
    bool inWord = false;
    for (size_t i = 0; i < said.size(); ++i) {
      // A space or a no-break space (C2 A0) separates words.
      bool space =
          said[i] == ' ' || (said[i] == '\xC2' && i + 1 < said.size() && said[i + 1] == '\xA0');
      if (space && said[i] == '\xC2') ++i;
      words += !space && !inWord;
      inWord = !space;
    }
    return words;
  }

  Clip* pager = nullptr;
};

TEST_F(SummaryContent, EveryPageSetsRunningParagraphsThatReachDownBesideItsPicture) {
  for (int page = 1; page <= kPages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    pager->stopAt(page);
    std::vector<TextBlock*> blocks = body();
    ASSERT_FALSE(blocks.empty());
    double textFoot = 0;
    for (TextBlock* b : blocks) {
      SCOPED_TRACE(b->name());
      EXPECT_TRUE(b->wraps());
      EXPECT_EQ(b->style().direction, stage::TextDirection::Rtl);
      EXPECT_EQ(b->style().align, stage::TextAlign::Justify);
      auto lines = engine->lines(*b);
      ASSERT_GE(lines.size(), 2u) << "a paragraph of one line is a list item";
      EXPECT_GE(wordsOn(*b, lines.back()), 2u) << "ends on a word of its own";
      textFoot = std::max(textFoot, b->y() + engine->height(*b));
    }
    auto* picture = stage::findDescendant(*pager, "picture");
    ASSERT_NE(picture, nullptr);
    double pictureHeight = picture->stageBounds().h, pictureFoot = picture->y() + pictureHeight;
    EXPECT_GE(textFoot, pictureFoot - pictureHeight / 4) << "the text leaves the page's foot empty";
    EXPECT_LE(textFoot, pictureFoot + 40) << "the text runs down to the buttons";
  }
}

}  // namespace
