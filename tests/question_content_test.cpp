// The question bank's content on the real movie and fonts: every page holds its item, every text
// stays inside its box, and every blank is wide enough for its dots and its answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "questions/text_range.h"
#include "stage/movie/instantiate.h"
#include "stage/text/text_engine.h"
#include "tests/unit_movie_fixture.h"

namespace {

using stage::Clip;
using stage::Node;
using stage::Rect;
using stage::TextBlock;
using unit::questions::ByteRange;

constexpr int kTrueFalsePages = 21;
constexpr int kPages = 43;
constexpr double kSlack = 0.5;  // rounding of glyph advances
const char* const kMarks[] = {"markA", "markB", "markC"};
const std::pair<const char*, const char*> kOptions[] = {
    {"t1", "q1a"}, {"t2", "q1b"}, {"t3", "q1c"}};

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

class QuestionContent : public testing_support::UnitMovieFixture {
 protected:
  void SetUp() override {
    pager = openSection("rr2", "questions");
    ASSERT_NE(pager, nullptr);
  }

  Node* showPage(int page) {
    pager->stopAt(page);
    for (auto& child : pager->children()) {
      auto* clip = dynamic_cast<Clip*>(child.get());
      if (!clip) continue;
      if (page <= kTrueFalsePages && clip->name() == "t" + std::to_string(page)) return clip;
      if (page > kTrueFalsePages && clip->className() == "McItem") return clip;
    }
    return nullptr;
  }

  TextBlock* text(Node& from, const std::string& name) {
    return dynamic_cast<TextBlock*>(stage::findDescendant(from, name));
  }

  // The ink of the block's lines on the stage.
  Rect ink(const TextBlock& block) {
    Rect r;
    for (const auto& line : engine->lines(block))
      r = r.united(block.stageMatrix().map({line.left, line.top, line.width, line.height}));
    return r;
  }

  void expectInsideItsBox(const TextBlock& block) {
    SCOPED_TRACE(block.name() + " \"" + block.text() + "\"");
    EXPECT_FALSE(trimmed(block.text()).empty());
    for (const auto& line : engine->lines(block)) {
      EXPECT_GE(line.left, -kSlack);
      EXPECT_LE(line.left + line.width, block.boxWidth() + kSlack);
    }
  }

  // A stop or comma that ends a line's words shows at that line's left end, where Arabic ends.
  void expectLineStopsOnTheLeft(const TextBlock& block) {
    static const std::string kStops[] = {".", "،"};
    const std::string& said = block.text();
    auto lines = engine->lines(block);
    auto check = [&](size_t at, const std::string& stop) {
      auto box = engine->rangeBounds(block, at, at + stop.size());
      ASSERT_TRUE(box.has_value());
      double middle = box->y + box->h / 2;
      for (const auto& line : lines) {
        if (line.width <= 0 || middle < line.top || middle > line.top + line.height) continue;
        EXPECT_LE(box->x, line.left + kSlack) << "\"" << stop << "\" not at its line's left end";
      }
    };
    for (size_t begin = 0; begin < said.size();) {
      size_t end = std::min(said.find('\n', begin), said.size());
      std::string words = trimmed(said.substr(begin, end - begin));
      size_t first = said.find_first_not_of(' ', begin);
      for (const std::string& stop : kStops) {
        if (words.empty()) break;
        if (words.compare(0, stop.size(), stop) == 0) check(first, stop);
        if (words.size() >= stop.size() &&
            words.compare(words.size() - stop.size(), stop.size(), stop) == 0)
          check(first + words.size() - stop.size(), stop);
      }
      begin = end + 1;
    }
  }

  struct Shown {
    Rect box;
    bool mark;  // a stop or a sign, not a letter
  };
  // The letters or signs shown nearest the gap on its left and on its right, on its line.
  std::vector<Shown> shownBeside(const TextBlock& block, const Rect& gap) {
    std::optional<Shown> left, right;
    const std::string& said = block.text();
    for (size_t from = 0; from < said.size();) {
      size_t to = from + 1;
      while (to < said.size() && (static_cast<unsigned char>(said[to]) & 0xC0) == 0x80) ++to;
      auto c = static_cast<unsigned char>(said[from]);
      auto at = c == ' ' || c == '\n' ? std::nullopt : engine->rangeBounds(block, from, to);
      from = to;
      if (!at) continue;
      Rect box = block.stageMatrix().map(*at);
      if (box.y + box.h <= gap.y || box.y >= gap.y + gap.h) continue;  // another line
      Shown shown{box, c < 0x80 && std::ispunct(c)};
      if (box.x + box.w <= gap.x + kSlack && (!left || box.x > left->box.x)) left = shown;
      if (box.x >= gap.x + gap.w - kSlack && (!right || box.x < right->box.x)) right = shown;
    }
    std::vector<Shown> found;
    for (auto& s : {left, right})
      if (s) found.push_back(*s);
    return found;
  }

  // Which of the pager's marks the option stands beside, by the middle of their lines; -1 for none.
  int markBeside(Node& item, const char* option) {
    Rect o = ink(*text(item, option));
    for (int i = 0; i < 3; ++i) {
      Rect m = ink(*text(*pager, kMarks[i]));
      if (std::abs((o.y + o.h / 2) - (m.y + m.h / 2)) < m.h / 2) return i;
    }
    return -1;
  }

  Clip* pager = nullptr;
};

TEST_F(QuestionContent, EveryTrueFalsePageHoldsItsStatementInsideItsBox) {
  for (int page = 1; page <= kTrueFalsePages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    Node* item = showPage(page);
    ASSERT_NE(item, nullptr);
    Node* statement = stage::findDescendant(*item, "statement");
    ASSERT_NE(statement, nullptr);
    ASSERT_NE(stage::findDescendant(*item, "widget"), nullptr);
    int blocks = 0;
    for (const char* name : {"line", "lines", "first", "last"}) {
      if (TextBlock* b = text(*statement, name)) {
        expectInsideItsBox(*b);
        expectLineStopsOnTheLeft(*b);
        ++blocks;
      }
    }
    EXPECT_GE(blocks, 1);
  }
}

// Statements stand alike: each centred on the screen whatever its block's alignment, and on one
// line unless it is too long for one.
TEST_F(QuestionContent, EveryTrueFalseStatementStandsCentredAndBreaksOnlyWhenItMust) {
  constexpr double kScreenMiddle = 640, kLineRoom = 1100, kSpace = 6;
  for (int page = 1; page <= kTrueFalsePages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    Node* statement = stage::findDescendant(*showPage(page), "statement");
    ASSERT_NE(statement, nullptr);
    Rect all;
    double words = 0;
    int lines = 0;
    for (const char* name : {"line", "lines", "first", "last"}) {
      TextBlock* b = text(*statement, name);
      if (!b) continue;
      for (const auto& line : engine->lines(*b)) {
        if (line.width <= 0) continue;  // the empty line after a split statement's first
        all = all.united(b->stageMatrix().map({line.left, line.top, line.width, line.height}));
        words += line.width + (lines++ ? kSpace : 0);
      }
    }
    ASSERT_GE(lines, 1);
    EXPECT_NEAR(all.x + all.w / 2, kScreenMiddle, 4);
    if (lines > 1) {
      EXPECT_GT(words, kLineRoom) << "fits on one line";
    }
  }
}

TEST_F(QuestionContent, TrueFalseHeadingHoldsEachMarkInsideItsGap) {
  showPage(1);
  TextBlock* heading = text(*pager, "tfHeading1");
  ASSERT_NE(heading, nullptr);
  expectInsideItsBox(*heading);
  auto gaps = unit::questions::spacesInParentheses(heading->text());
  ASSERT_EQ(gaps.size(), 2u);
  const char* marks[] = {"headingTick", "headingCross"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(marks[i]);
    Node* mark = stage::findDescendant(*pager, marks[i]);
    ASSERT_NE(mark, nullptr);
    auto gap = engine->rangeBounds(*heading, gaps[i].begin, gaps[i].end);
    ASSERT_TRUE(gap.has_value());
    Rect g = heading->stageMatrix().map(*gap), m = mark->stageBounds();
    EXPECT_GE(m.x, g.x);
    EXPECT_LE(m.x + m.w, g.x + g.w);
    EXPECT_GE(m.y, g.y);
    EXPECT_LE(m.y + m.h, g.y + g.h);
  }
}

TEST_F(QuestionContent,
       EveryMultipleChoicePageHoldsAnItemWhoseTextsFitAndWhoseBlankHoldsItsAnswer) {
  for (int page = kTrueFalsePages + 1; page <= kPages; ++page) {
    Node* item = showPage(page);
    ASSERT_NE(item, nullptr) << "page " << page;
    SCOPED_TRACE("page " + std::to_string(page) + ", " + item->symbol());
    TextBlock* stem = text(*item, "stem");
    ASSERT_NE(stem, nullptr);
    for (const char* name : {"stem", "t1", "t2", "t3", "dot", "yyy"}) {
      TextBlock* b = text(*item, name);
      ASSERT_NE(b, nullptr) << name;
      expectInsideItsBox(*b);
    }
    // The answer is the right option's words, with the sentence's stop when it ends the
    // sentence; every sentence has one stop, in its stem or in its answer.
    std::string answer = trimmed(text(*item, "yyy")->text());
    bool answerEnds = answer.rfind('.', 0) == 0;
    EXPECT_EQ(answerEnds ? answer.substr(1) : answer, trimmed(text(*item, "t1")->text()));
    EXPECT_EQ(std::count(stem->text().begin(), stem->text().end(), '.') + answerEnds, 1)
        << "a sentence with no stop, or with two";

    // One blank only: no other run of spaces the item could take for it.
    std::string words = stem->text();
    auto blank = unit::questions::longestSpaceRun(words);
    ASSERT_TRUE(blank.has_value());
    words.erase(blank->begin, blank->end - blank->begin);
    EXPECT_EQ(words.find("  "), std::string::npos) << "a second run of spaces";
    auto box = engine->rangeBounds(*stem, blank->begin, blank->end);
    ASSERT_TRUE(box.has_value());
    Rect gap = stem->stageMatrix().map(*box);
    for (const char* name : {"dot", "yyy"}) {
      SCOPED_TRACE(name);
      Rect r = ink(*text(*item, name));
      EXPECT_GE(r.x, gap.x - kSlack);
      EXPECT_LE(r.x + r.w, gap.x + gap.w + kSlack);
      EXPECT_NEAR(r.y + r.h / 2, gap.y + gap.h / 2, gap.h / 2);
    }
    // The blank is as wide as what it holds and a word's space each side: the dots keep that
    // space from the words, and the answer reads on from the word before it ("بحيرة تانا.") or
    // stands against the sign beside it ("80%"), leaving the blank's spare width after it.
    double space = gap.w / static_cast<double>(blank->end - blank->begin);
    double held = std::max(ink(*text(*item, "dot")).w, ink(*text(*item, "yyy")).w);
    EXPECT_LT(gap.w, held + 3 * space) << "a blank wider than its dots and its answer";
    Rect dots = ink(*text(*item, "dot")), answered = ink(*text(*item, "yyy"));
    auto apart = [](const Rect& a, const Rect& b) {
      return a.x < b.x ? b.x - (a.x + a.w) : a.x - (b.x + b.w);
    };
    for (const Shown& beside : shownBeside(*stem, gap)) {
      if (!beside.mark) {
        EXPECT_GE(apart(beside.box, dots), space * 0.7) << "dots touch a word";
      }
      double fromAnswer = apart(beside.box, answered);
      bool before = beside.box.x > gap.x;  // Arabic reads from the right
      if (beside.mark) {
        EXPECT_LT(fromAnswer, 6) << "a gap between the answer and its sign";
      } else {
        EXPECT_GE(fromAnswer, 5) << "the answer touches the word beside it";
        if (before) {
          EXPECT_LT(fromAnswer, 2.5 * space) << "a gap after the word before the answer";
        }
      }
    }

    // Each option stands beside a mark of its own, clear of it, on its own button.
    std::set<int> marksTaken;
    for (auto& [option, button] : kOptions) {
      SCOPED_TRACE(option);
      int mark = markBeside(*item, option);
      ASSERT_GE(mark, 0);
      EXPECT_TRUE(marksTaken.insert(mark).second) << "two options beside one mark";
      Rect o = ink(*text(*item, option)), m = ink(*text(*pager, kMarks[mark]));
      EXPECT_LT(o.x + o.w, m.x);
      Rect b = stage::findDescendant(*item, button)->stageBounds();
      EXPECT_EQ(b.intersected(o).w, o.w);
      EXPECT_EQ(b.intersected(o).h, o.h);
    }
  }
}

// A pupil who noticed the right answer always standing beside one mark could pass without reading.
TEST_F(QuestionContent, TheRightOptionIsSpreadEvenlyOverTheThreeMarks) {
  std::vector<int> marks;
  for (int page = kTrueFalsePages + 1; page <= kPages; ++page) {
    Node* item = showPage(page);
    ASSERT_NE(item, nullptr);
    marks.push_back(markBeside(*item, "t1"));
    ASSERT_GE(marks.back(), 0) << "page " << page;
  }
  for (int mark = 0; mark < 3; ++mark) {
    auto count = std::count(marks.begin(), marks.end(), mark);
    EXPECT_GE(count, 7) << kMarks[mark];
    EXPECT_LE(count, 8) << kMarks[mark];
  }
  for (size_t i = 2; i < marks.size(); ++i) {
    EXPECT_FALSE(marks[i] == marks[i - 1] && marks[i] == marks[i - 2])
        << "pages " << kTrueFalsePages + i - 1 << " to " << kTrueFalsePages + i + 1;
  }
}

}  // namespace
