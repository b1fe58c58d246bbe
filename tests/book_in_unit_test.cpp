// The textbook inside the unit: the host loads it afresh on every visit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/book_session.h"

namespace {

using namespace book_testing;

// Inside the unit: the host loads the textbook afresh on every visit.
class BookInUnit : public ::testing::Test {
 protected:
  const std::string kBook = "mbk/myLoader/*/book";
  DriverSession d{{"--setting", kRefused}};

  void enter() {
    d.click("button_4");
    d.advance(1);
    d.click("**/@TextbookEntry/book");
    d.advance(1);
    d.wait(1000);
    ASSERT_EQ(d.find(kBook)["symbol"], "BookMain");
  }
};

// The page held by a finger, or by a mouse whose release never came, when the pupil goes home:
// the hand goes with the textbook.
TEST_F(BookInUnit, APageHeldWhenThePupilGoesHomeTakesTheHandWithIt) {
  for (const char* hold : {"press", "finger"}) {
    SCOPED_TRACE(hold);
    enter();
    if (std::string(hold) == "press") {
      d.send("press " + kBook + "/pageArea/imageHolder");
    } else {
      json at = d.find(kBook + "/pageArea/imageHolder")["bounds"];
      d.send("finger down 1 " + std::to_string(at[0].get<double>() + 20) + " " +
             std::to_string(at[1].get<double>() + 20));
    }
    EXPECT_EQ(d.state()["pointer"], "hand");
    d.click("ret");
    EXPECT_EQ(d.frame(""), 1);
    EXPECT_EQ(d.state()["pointer"], "auto");
    d.send("finger up 1 10 10");
  }
}

TEST_F(BookInUnit, EveryVisitStartsOnTheIntroductionInTheNormalView) {
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit + 1));
    enter();
    EXPECT_EQ(d.text(kBook + "/title_txt"), kIntro);
    json h = d.find(kBook + "/pageArea/imageHolder");
    EXPECT_NEAR(h["scaleY"].get<double>(), 2.8, 1e-9);
    EXPECT_NEAR(h["x"].get<double>(), 400, 1e-9);
    d.click(kBook + "/next_btn");
    d.click(kBook + "/zoomin");
    EXPECT_EQ(d.text(kBook + "/title_txt"), "ص 20");
    d.click("ret");
    EXPECT_FALSE(d.exists("mbk"));
  }
}

TEST_F(BookInUnit, AReturnDuringAnEffectLeavesNothingRunning) {
  enter();
  d.click(kBook + "/next_btn");
  EXPECT_EQ(d.find(kBook + "/pageArea/imageHolder")["effect"], "Fade");
  d.click("ret");
  d.wait(400);
  EXPECT_EQ(d.frame(""), 1);
  EXPECT_FALSE(d.exists("**/@BookMain"));
  EXPECT_EQ(d.find("button_4")["reachable"], true);
}

}  // namespace
