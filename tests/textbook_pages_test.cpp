// The textbook's page files as the viewer loads them: every page reads at the one page size,
// carries the running head of its lesson and the printed number its caption gives, keeps to the
// page rules of the authors' checker, and tells its own text: no sentence shows on two pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/unit_behaviours.h"
#include "stage/display/clip.h"
#include "stage/display/text_block.h"
#include "stage/movie/instantiate.h"
#include "stage/player.h"
#include "stage/text/text_engine.h"
#include "tests/program_command.h"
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
    auto opened = stage::TextEngine::open(DIST_DIR);
    ASSERT_TRUE(opened.ok()) << opened.error().describe();
    engine = std::move(*opened);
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

TEST_F(TextbookPages, NoSentenceShowsOnTwoPagesAndEachStopLeadsItsLine) {
  std::map<std::string, int> seen;  // sentence -> page entry
  for (int entry = 1; entry <= kPages; ++entry) {
    for (auto* t : open(entry)) {
      // Body text and headings; figure labels such as a sea's name rightly repeat.
      bool body = t->style().size >= 20 && t->name() != "page_number";
      if (!body) continue;
      for (const auto& line : linesOf(t->text())) {
        // A stop typed at the end of a left-to-right line would show at its right, its start.
        EXPECT_TRUE(line.empty() || (line.back() != '.' && line.back() != ':'))
            << pageFile(entry) << ": \"" << line << "\"";
        auto [it, fresh] = seen.emplace(line, entry);
        EXPECT_TRUE(fresh) << "\"" << line << "\" on " << pageFile(it->second) << " and "
                           << pageFile(entry);
      }
    }
  }
  EXPECT_GT(seen.size(), 200u);
}

// A line of Arabic laid out left to right shows a leading numeral at its left, its far end.
TEST_F(TextbookPages, NoLineOfArabicBeginsWithANumeral) {
  for (int entry = 1; entry <= kPages; ++entry) {
    for (auto* t : open(entry)) {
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

TEST(TextbookPagesCheck, EveryPageKeepsToThePageRules) {
  std::vector<std::string> args = {"--app-dir", DIST_DIR, "--layout"};
  for (int entry = 1; entry <= kPages; ++entry) args.push_back(pageFile(entry));
  tools::Finished done = tools::runToEnd({testing_support::programCommand(CHECK_PATH, args)});
  const std::string& out = done.output;
  EXPECT_EQ(done.status, 0) << out;
  EXPECT_NE(out.find("31 movie(s)"), std::string::npos) << out;
  EXPECT_NE(out.find(" 0 running out of their box, 0 below 4.5:1 contrast, 0 overlapping or outside"
                     " the stage"),
            std::string::npos)
      << out;
}

}  // namespace
