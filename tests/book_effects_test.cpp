// The textbook's page-turn effects: each by name, an unknown name, the on/off words and the
// random draw.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/book_session.h"

namespace {

using namespace book_testing;

TEST(BookViewer, EveryEffectNameRunsItsEffectForAQuarterSecond) {
  for (const char* name : {"Blinds", "Fade", "Fly", "Iris", "Photo", "PixelDissolve", "Rotate",
                           "Squeeze", "Wipe", "Zoom"}) {
    SCOPED_TRACE(name);
    Book b({std::string("transitionType=") + name});
    b.d.click("book/prev_btn");
    EXPECT_EQ(b.effect(), name);
    EXPECT_EQ(b.caption(), "ص 49");
    // 200 ms after the click the effect still runs and at 260 it is gone, which brackets the
    // quarter second.
    b.d.wait(200);
    EXPECT_EQ(b.effect(), name);
    b.d.wait(60);
    EXPECT_EQ(b.effect(), "");
    EXPECT_TRUE(b.debugLines().empty());
  }
}

// The name differs from "Fade" only in its first letter, so effect names are matched by case,
// unlike the on/off words.
TEST(BookViewer, AnUnknownEffectNameIsReportedAtEveryTurnAndThePageStillChanges) {
  Book b({"transitionType=fade"});
  b.d.click("book/next_btn");
  b.d.click("book/next_btn");
  EXPECT_EQ(b.caption(), " ص 21");
  EXPECT_EQ(b.effect(), "");
  EXPECT_EQ(b.debugLines(), json::array({"error - transitionType not recognized",
                                         "error - transitionType not recognized"}));
}

// An author's on/off words in any letter case; a word that is neither leaves the effects on and
// says so once.
TEST(BookViewer, TransitionOnTakesTheUsualWordsInAnyCase) {
  struct Case {
    const char* value;
    bool effects;
    bool line;
  };
  const Case cases[] = {
      {"FALSE", false, false}, {"no", false, false}, {" Off ", false, false}, {"0", false, false},
      {"True", true, false},   {"YES", true, false}, {"maybe", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Book b({std::string("transitionOn=") + c.value});
    b.d.click("book/next_btn");
    // No transitionType is given here, so "Fade" is also the effect used by default.
    EXPECT_EQ(b.effect(), c.effects ? "Fade" : "");
    EXPECT_EQ(b.caption(), "ص 20");
    json lines = b.debugLines();
    ASSERT_EQ(lines.size(), c.line ? 1u : 0u);
    if (c.line) {
      EXPECT_THAT(lines[0].get<std::string>(), ::testing::HasSubstr("\"maybe\""));
    }
  }
}

// The bad effect name draws no line here, though it would with effects on: the name is not judged
// when no effect is to run.
TEST(BookViewer, WithTransitionsOffPagesTurnWithNoEffectAndNoLine) {
  Book b({"transitionOn=false", "transitionType=nonsense"});
  b.d.click("book/next_btn");
  b.d.click("book/prev_btn");
  EXPECT_EQ(b.caption(), kIntro);
  EXPECT_EQ(b.effect(), "");
  EXPECT_TRUE(b.debugLines().empty());
}

TEST(BookViewer, RandomDrawsTheEndsOfTheTableHalfAsOftenAsTheRest) {
  // The fixed seed makes the draw repeatable, so the counts below do not vary from run to run.
  Book b({"transitionType=Random"}, {"--seed", "7"});
  std::map<std::string, int> seen;
  const int turns = 1800;
  for (int i = 0; i < turns; ++i) {
    b.d.click("book/next_btn");
    ++seen[b.effect()];
  }
  EXPECT_EQ(seen.count(""), 0u);
  EXPECT_EQ(seen.size(), 10u);
  for (auto& [name, count] : seen) {
    SCOPED_TRACE(name);
    // The two ends take 1/18 each and the other eight 1/9 each, which adds up to 1. Over 1800
    // turns that is 100 and 200.
    double expected = (name == "Blinds" || name == "Zoom") ? turns / 18.0 : turns / 9.0;
    // Four standard deviations, roughly: 100 may vary by 40 and 200 by about 56. The ranges 60 to
    // 140 and 144 to 256 do not meet, so an even draw of about 180 each would fail at the ends.
    EXPECT_NEAR(count, expected, 4 * std::sqrt(expected));
  }
}

}  // namespace
