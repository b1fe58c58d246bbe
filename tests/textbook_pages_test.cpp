// The textbook's page files as the viewer loads them: every page reads at the one page size,
// carries the running head of its lesson and the printed number its caption gives, keeps to the
// page rules of the authors' checker, tells its own text (no sentence shows on two pages) at a
// textbook's length in justified lines without holes, and teaches what the question bank asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/unit_behaviours.h"
#include "app/unit_files.h"
#include "stage/display/clip.h"
#include "stage/display/text_block.h"
#include "stage/movie/instantiate.h"
#include "stage/player.h"
#include "stage/text/text_engine.h"
#include "tests/program_command.h"
#include "tests/text_engine_fixture.h"
#include "tools/process.h"

namespace {

using stage::Node;
using stage::TextBlock;

constexpr int kPages = 31;
const std::string kUnitHead = "الوحدة الثانية: الموارد المائية فى مصر";
const std::vector<std::string> kLessonHeads = {"مقدمة الوحدة", "الدرس الأول: نهر النيل",
                                               "الدرس الثانى: المياه الجوفية والأمطار",
                                               "الدرس الثالث: ترشيد استهلاك المياه"};

std::string pageFile(int entry) {
  return "u2all/" + std::to_string(entry) + ".movie";
}

// The caption the page list gives entry N: the introduction, then printed pages 20 to 49.
std::string caption(int entry) {
  if (entry == 1) return " ص مقدمة الوحدة";
  return std::string(entry == 3 ? " " : "") + "ص " + std::to_string(entry + 18);
}

std::string digitsOf(const std::string& s) {
  std::string d;
  for (char c : s) {
    if (c >= '0' && c <= '9') d += c;
  }
  return d;
}

// The page's running text: paragraphs, list items, questions, notes and sub-headings; not the
// heads, the captions or the labels of figures.
bool bodyText(const TextBlock& t) {
  static const std::set<std::string> kBody = {"body", "item", "question", "note", "subhead"};
  return kBody.count(t.name()) > 0;
}

// Arabic letters, hamza to yeh: what a reader counts as the length of a text.
size_t arabicLetters(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    unsigned cp = ((a & 0x1fu) << 6) | (b & 0x3fu);
    if ((a & 0xe0u) == 0xc0u && cp >= 0x621 && cp <= 0x64a) ++n;
  }
  return n;
}

std::string withPlainSpaces(std::string s) {
  const std::string nbsp = "\xc2\xa0";
  for (size_t at; (at = s.find(nbsp)) != std::string::npos;) s.replace(at, nbsp.size(), " ");
  return s;
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

void collectTexts(const Node& n, std::vector<const TextBlock*>& out) {
  if (auto* t = dynamic_cast<const TextBlock*>(&n)) out.push_back(t);
  for (auto& c : n.children()) collectTexts(*c, out);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TextbookPages : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = testing_support::appTextEngine();
    unit::registerBehaviours(registry);
  }

  // The page's text blocks as shown, or a failure naming the file.
  std::vector<const TextBlock*> open(int entry) {
    player =
        std::make_unique<stage::Player>(files, registry, stage::Services{.text = engine.get()});
    auto s = player->open(pageFile(entry));
    EXPECT_TRUE(s.ok()) << pageFile(entry) << ": " << s.error().describe();
    std::vector<const TextBlock*> texts;
    if (s.ok() && player->stage().root()) collectTexts(*player->stage().root(), texts);
    return texts;
  }

  static const TextBlock* named(const std::vector<const TextBlock*>& texts,
                                const std::string& name) {
    for (auto* t : texts) {
      if (t->name() == name) return t;
    }
    return nullptr;
  }

  stage::AppFolder files{DIST_DIR};
  stage::BehaviourRegistry registry;
  std::unique_ptr<stage::TextEngine> engine;
  std::unique_ptr<stage::Player> player;
};

TEST_F(TextbookPages, EachPageCarriesItsRunningHeadAndTheNumberOfItsCaption) {
  size_t lesson = 0;
  for (int entry = 1; entry <= kPages; ++entry) {
    SCOPED_TRACE(pageFile(entry));
    auto texts = open(entry);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(player->stage().config().width, 600);
    EXPECT_EQ(player->stage().config().height, 850);

    auto* unitHead = named(texts, "unit_head");
    auto* lessonHead = named(texts, "lesson_head");
    ASSERT_NE(unitHead, nullptr);
    ASSERT_NE(lessonHead, nullptr);
    EXPECT_EQ(unitHead->text(), kUnitHead);
    // Lessons follow one another in order; the introduction stands alone before them.
    size_t at = 0;
    while (at < kLessonHeads.size() && kLessonHeads[at] != lessonHead->text()) ++at;
    ASSERT_LT(at, kLessonHeads.size()) << lessonHead->text();
    EXPECT_EQ(at == 0, entry == 1);
    EXPECT_TRUE(at == lesson || at == lesson + 1) << "lesson " << at << " after " << lesson;
    lesson = at;

    auto* number = named(texts, "page_number");
    if (entry == 1) {
      EXPECT_EQ(number, nullptr) << "the introduction has no printed number";
    } else {
      ASSERT_NE(number, nullptr);
      EXPECT_EQ(number->text(), digitsOf(caption(entry)));
    }
  }
  EXPECT_EQ(lesson, kLessonHeads.size() - 1);
}

TEST_F(TextbookPages, EachLessonEndsWithAPageOfReviewQuestions) {
  std::map<std::string, std::string> lastHeading;  // lesson head -> heading of its last page
  for (int entry = 2; entry <= kPages; ++entry) {
    auto texts = open(entry);
    auto* lessonHead = named(texts, "lesson_head");
    auto* heading = named(texts, "heading");
    ASSERT_NE(lessonHead, nullptr) << pageFile(entry);
    ASSERT_NE(heading, nullptr) << pageFile(entry);
    lastHeading[lessonHead->text()] = heading->text();
  }
  ASSERT_EQ(lastHeading.size(), 3u);
  for (auto& [lesson, heading] : lastHeading) {
    EXPECT_EQ(heading.rfind("أسئلة", 0), 0u) << lesson << " ends with \"" << heading << "\"";
  }
}

// The running text is set as a book sets Arabic: right-to-left paragraphs, the body justified,
// each sentence typed in reading order with its stop at its end. And the pages tell their own
// text: no sentence shows on two of them.
TEST_F(TextbookPages, RunningTextReadsRightToLeftAndNoSentenceShowsOnTwoPages) {
  std::map<std::string, int> seen;  // sentence -> page entry
  for (int entry = 1; entry <= kPages; ++entry) {
    for (auto* t : open(entry)) {
      if (!bodyText(*t)) continue;
      SCOPED_TRACE(pageFile(entry) + ": \"" + t->text() + "\"");
      EXPECT_EQ(t->style().direction, stage::TextDirection::Rtl);
      if (t->name() == "body") {
        EXPECT_EQ(t->style().align, stage::TextAlign::Justify);
      }
      const std::string& text = t->text();
      ASSERT_FALSE(text.empty());
      EXPECT_TRUE(std::string(".:").find(text.front()) == std::string::npos) << "a stop first";
      bool closed = text.back() == '.' || text.back() == ':' || text.ends_with("؟");
      EXPECT_TRUE(closed) << "no stop at its end";
      // Sentences end at a stop or a question mark followed by a space.
      size_t from = 0;
      for (size_t at = 0; at <= text.size(); ++at) {
        bool end =
            at == text.size() || (text.compare(at, 2, ". ") == 0) || text.compare(at, 3, "؟ ") == 0;
        if (!end) continue;
        std::string sentence = trimmed(text.substr(from, at - from));
        from = at + 1;
        if (sentence.empty()) continue;
        auto [it, fresh] = seen.emplace(sentence, entry);
        EXPECT_TRUE(fresh) << "\"" << sentence << "\" also on " << pageFile(it->second);
      }
    }
  }
  EXPECT_GT(seen.size(), 180u);
}

// A line of Arabic laid out left to right shows a leading numeral at its left, its far end: a
// figure's label must not begin with one.
TEST_F(TextbookPages, NoLeftToRightLineOfArabicBeginsWithANumeral) {
  for (int entry = 1; entry <= kPages; ++entry) {
    for (auto* t : open(entry)) {
      if (t->style().direction != stage::TextDirection::Ltr) continue;
      for (const auto& line : linesOf(t->text())) {
        // The Arabic block, U+0600 to U+06FF, is lead bytes 0xD8 to 0xDB in UTF-8.
        bool arabic = std::any_of(line.begin(), line.end(), [](char c) {
          auto b = static_cast<unsigned char>(c);
          return b >= 0xd8 && b <= 0xdb;
        });
        bool numeral = !line.empty() && line[0] >= '0' && line[0] <= '9';
        EXPECT_FALSE(arabic && numeral) << pageFile(entry) << ": \"" << line << "\"";
      }
    }
  }
}

// A textbook's length of text: a lesson's page carries paragraphs round its figure, near the 700
// letters a printed page of this size holds, not a few lines beside it; a page of review
// questions carries enough of them.
TEST_F(TextbookPages, EveryPageHoldsATextbooksLengthOfText) {
  constexpr size_t kLessonPage = 640, kQuestionPage = 250;
  for (int entry = 1; entry <= kPages; ++entry) {
    auto texts = open(entry);
    auto* heading = named(texts, "heading");
    ASSERT_NE(heading, nullptr) << pageFile(entry);
    size_t letters = 0;
    for (auto* t : texts) {
      if (bodyText(*t)) letters += arabicLetters(t->text());
    }
    bool questions = heading->text().rfind("أسئلة", 0) == 0;
    EXPECT_GE(letters, questions ? kQuestionPage : kLessonPage)
        << pageFile(entry) << " \"" << heading->text() << "\"";
  }
}

// A paragraph or list item never ends on a line of one word: a printed book rewords or breaks
// again rather than leave a word alone under a full line.
TEST_F(TextbookPages, NoParagraphEndsOnALineOfOneWord) {
  for (int entry = 1; entry <= kPages; ++entry) {
    for (auto* t : open(entry)) {
      if (!bodyText(*t)) continue;
      const auto& lines = engine->lines(*t);
      if (lines.size() < 2) continue;
      const std::string& text = t->text();
      size_t first = text.size();
      for (const auto& c : lines.back().clusters) first = std::min(first, c.byteOffset);
      std::string last = trimmed(text.substr(first));
      EXPECT_NE(last.find(' '), std::string::npos)
          << pageFile(entry) << ": \"" << last << "\" alone on the last line of \""
          << text.substr(0, text.find(" ", 30)) << " ...\"";
    }
  }
}

// A justified line fills out by its spaces, and by kashida where they would open too far: in a
// narrow column beside a figure, or before a long word or a number tied to its unit, the spaces
// alone may open into holes a reader trips over. No word gap on any page is more than about twice
// a plain one.
TEST_F(TextbookPages, NoJustifiedLineOpensAWideWordGap) {
  constexpr double kWidest = 2.25;  // times a plain space
  size_t lines = 0;
  for (int entry = 1; entry <= kPages; ++entry) {
    for (auto* t : open(entry)) {
      if (!bodyText(*t) || t->style().align != stage::TextAlign::Justify) continue;
      stage::TextStyle plainStyle = t->style();
      plainStyle.align = stage::TextAlign::Right;
      TextBlock plain(player->stage(), "ب ب", plainStyle, 100, 0, false);
      double space = 0;
      for (const auto& c : engine->lines(plain).front().clusters) {
        if (plain.text()[c.byteOffset] == ' ') space = c.advance;
      }
      ASSERT_GT(space, 0);
      const std::string& text = t->text();
      for (const stage::TextLine& line : engine->lines(*t)) {
        if (line.endsParagraph) continue;
        ++lines;
        double widest = 0;
        size_t first = text.size(), last = 0;
        for (const auto& c : line.clusters) {
          first = std::min(first, c.byteOffset), last = std::max(last, c.byteOffset);
          bool gap = text[c.byteOffset] == ' ' || text.compare(c.byteOffset, 2, "\xc2\xa0") == 0;
          bool hangs = c.x + c.advance <= line.left + 1e-6 || c.x >= line.left + line.width - 1e-6;
          if (gap && !hangs) widest = std::max(widest, c.advance);
        }
        EXPECT_LE(widest, kWidest * space)
            << pageFile(entry) << ": a gap of " << std::round(widest / space * 10) / 10
            << " spaces in \"" << text.substr(first, text.find(' ', last) - first) << "\"";
      }
    }
  }
  EXPECT_GT(lines, 250u);
}

// A pupil who read the book can answer every multiple-choice item: its answer stands in some
// page's running text, a number with the per cent sign the stem puts beside the blank.
TEST_F(TextbookPages, EveryMultipleChoiceAnswerIsTaughtOnSomePage) {
  std::string book;
  for (int entry = 1; entry <= kPages; ++entry) {
    for (auto* t : open(entry)) {
      if (bodyText(*t)) book += withPlainSpaces(t->text()) + "\n";
    }
  }
  player = std::make_unique<stage::Player>(files, registry, stage::Services{.text = engine.get()});
  ASSERT_TRUE(player->open(unit::kUnitMovie).ok());
  auto* root = dynamic_cast<stage::Clip*>(player->stage().root());
  ASSERT_NE(root, nullptr);
  root->stopAt("rr2");
  auto* pager = dynamic_cast<stage::Clip*>(stage::findDescendant(*root, "questions"));
  ASSERT_NE(pager, nullptr);
  int items = 0;
  for (int page = 22; page <= 43; ++page) {
    pager->stopAt(page);
    Node* item = nullptr;
    for (auto& child : pager->children()) {
      if (child->className() == "McItem") item = child.get();
    }
    ASSERT_NE(item, nullptr) << "page " << page;
    auto* stem = dynamic_cast<TextBlock*>(stage::findDescendant(*item, "stem"));
    auto* answer = dynamic_cast<TextBlock*>(stage::findDescendant(*item, "yyy"));
    ASSERT_TRUE(stem && answer);
    std::string taught = trimmed(answer->text());
    if (taught.rfind('.', 0) == 0) taught.erase(0, 1);  // the stop of a sentence it ends
    // The stem is typed for a left-to-right line: the sign that shows right of the blank, beside
    // the number's last digit, comes after it.
    const std::string& said = stem->text();
    size_t blank = said.find("  ");
    size_t after = blank == std::string::npos ? blank : said.find_first_not_of(' ', blank);
    if (after != std::string::npos && said[after] == '%') taught += "%";
    EXPECT_NE(book.find(taught), std::string::npos)
        << "page " << page << ": \"" << taught << "\" for \"" << stem->text() << "\"";
    ++items;
  }
  EXPECT_EQ(items, 22);
}

TEST(TextbookPagesCheck, EveryPageKeepsToThePageRules) {
  std::vector<std::string> args = {"--app-dir", DIST_DIR, "--layout"};
  for (int entry = 1; entry <= kPages; ++entry) args.push_back(pageFile(entry));
  tools::Finished done = tools::runToEnd({testing_support::programCommand(CHECK_PATH, args)});
  const std::string& out = done.output;
  EXPECT_EQ(done.status, 0) << out;
  EXPECT_NE(out.find("31 movie(s)"), std::string::npos) << out;
  EXPECT_NE(out.find(" 0 running out of their box, 0 below 4.5:1 contrast, 0 controls without a "
                     "name, 0 overlapping or outside the stage"),
            std::string::npos)
      << out;
}

}  // namespace
