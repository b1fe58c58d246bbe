// The question bank driven as a pupil drives it: the pager's turns and headings, the true/false
// widget's two variants, the multiple-choice item's states, and the sounds every press gives.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/driver_session.h"

namespace {

using testing_support::DriverSession;
using testing_support::json;

const std::string kPager = "questions";
const std::string kNext = kPager + "/button_22";
const std::string kPrevious = kPager + "/button_23";
const std::string kItem = kPager + "/*";  // the one item a page shows
constexpr int kTrueFalsePages = 21;
constexpr int kPages = 43;

// Both item kinds are expected to show this praise, the true/false widget alone kNotRight and the
// multiple-choice item alone kTryAgain. Each is compared whole with the text shown, so a changed
// letter or space fails the tests.
const std::string kWellDone = "أحسنت";
const std::string kNotRight = "لم توفق";
const std::string kTryAgain = "حاول مرة اخرى";

class Questions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(d.started());
    d.click("button_2");
    d.advance(3);
  }

  int page() { return d.frame(kPager); }
  // The page is read again after each click. The target must lie from 1 to kPages: the pager holds
  // still at both ends, so a target beyond them would loop for ever.
  void turnTo(int target) {
    while (page() < target) d.click(kNext);
    while (page() > target) d.click(kPrevious);
  }
  // Shows the page's item afresh, as a pupil does by turning away and back.
  void reopen(int target) {
    // The last page has no next one to turn to: reopen(43) goes by way of 42, while reopen(5) goes
    // to 6 and back.
    turnTo(target < kPages ? target + 1 : target - 1);
    turnTo(target);
  }
  std::vector<std::string> playing() {
    return d.sounds()["playing"].get<std::vector<std::string>>();
  }
  size_t logSize() { return d.sounds()["log"].size(); }
  // Takes a size noted earlier with logSize() and gives the events added since, in the log's
  // order. With 4 noted and 6 now in the log, entries 4 and 5 are returned.
  std::vector<std::string> logSince(size_t from) {
    std::vector<std::string> events;
    json log = d.sounds()["log"];
    for (size_t i = from; i < log.size(); ++i)
      events.push_back(log[i]["event"] == "play" ? log[i]["sound"].get<std::string>() : "stopAll");
    return events;
  }
  void letSoundsEnd() {
    // Gives up after 10 steps of 12, so a sound that never ends fails the assertion below and does
    // not hang the test.
    for (int i = 0; i < 10 && !playing().empty(); ++i) d.advance(12);
    ASSERT_TRUE(playing().empty());
  }
  bool reachable(const std::string& path) { return d.find(path).value("reachable", false); }
  // A missing alpha reads as -1, which equals none of the 0, 0.5 and 1 that the tests expect.
  double alpha(const std::string& path) { return d.find(path).value("alpha", -1.0); }
  // Whether the first object's bounds are centred on the second's, to within a unit.
  bool centredOn(const std::string& path, const std::string& on) {
    json a = d.find(path)["bounds"], b = d.find(on)["bounds"];
    for (int axis : {0, 1}) {
      // Bounds are left, top, width and height, so axis 0 pairs with entry 2 and axis 1 with entry
      // 3: a left of 10 and a width of 30 give a centre of 25.
      double ca = a[axis].get<double>() + a[axis + 2].get<double>() / 2;
      double cb = b[axis].get<double>() + b[axis + 2].get<double>() / 2;
      if (std::abs(ca - cb) > 1) return false;
    }
    return true;
  }

  DriverSession d;
};

// --- the pager ---

TEST_F(Questions, FortyTwoTurnsEachWayShowEveryPageWithItsItemAndHeading) {
  size_t before = logSize();
  auto expectPage = [&](int p) {
    SCOPED_TRACE("page " + std::to_string(p));
    // A failure here leaves only this lambda; the walk still goes on to the next page.
    ASSERT_EQ(page(), p);
    EXPECT_EQ(d.text(kPager + "/pageNumber"),
              "سؤال " + std::to_string(p) + " من " + std::to_string(kPages));
    bool trueFalse = p <= kTrueFalsePages;
    if (trueFalse) {
      EXPECT_TRUE(d.exists(kPager + "/t" + std::to_string(p) + "/widget/btwr"));
    } else {
      EXPECT_EQ(d.find(kItem + "/stem").value("onStage", false), true);
    }
    for (const char* name : {"tfHeading1", "tfHeading2", "headingTick", "headingCross"})
      EXPECT_EQ(d.exists(kPager + "/" + name), trueFalse) << name;
    for (const char* name : {"mcHeading", "markA", "markB", "markC"})
      EXPECT_EQ(d.exists(kPager + "/" + name), !trueFalse) << name;
  };
  expectPage(1);
  d.click(kPrevious);
  expectPage(1);
  for (int p = 2; p <= kPages; ++p) {
    d.click(kNext);
    expectPage(p);
  }
  d.click(kNext);
  expectPage(kPages);
  for (int p = kPages - 1; p >= 1; --p) {
    d.click(kPrevious);
    expectPage(p);
  }
  d.click(kPrevious);
  expectPage(1);
  // The walk makes 87 clicks: 42 turns each way, and three at the ends that must change nothing.
  EXPECT_TRUE(logSince(before).empty()) << "a turn touched a sound";
}

TEST_F(Questions, AnsweredItemsShowUnansweredAfterNextAndPrevious) {
  turnTo(5);
  d.click(kPager + "/t5/widget/btwr");
  // Without this, a press that did nothing would leave the widget on frame 1, and the checks after
  // reopening would pass without proving a reset.
  ASSERT_NE(d.frame(kPager + "/t5/widget"), 1);
  reopen(5);
  EXPECT_EQ(d.frame(kPager + "/t5/widget"), 1);
  EXPECT_FALSE(d.exists(kPager + "/t5/widget/msg"));

  turnTo(kTrueFalsePages + 1);
  d.click(kItem + "/q1a");
  ASSERT_EQ(d.text(kItem + "/txt"), kWellDone);
  reopen(kTrueFalsePages + 1);
  EXPECT_EQ(d.text(kItem + "/txt"), "");
  EXPECT_EQ(alpha(kItem + "/yyy"), 0);
  for (const char* b : {"/q1a", "/q1b", "/q1c"}) EXPECT_TRUE(reachable(kItem + b)) << b;
}

TEST_F(Questions, EveryVisitToTheSectionStartsOnPageOneUnanswered) {
  d.click(kPager + "/t1/widget/bterr");
  turnTo(3);
  d.advance(20);  // the back-link arms once its opening has played
  d.click("summaryLink");
  d.advance(3);
  // Shows that the section was really left, so the pager found later belongs to the second visit.
  ASSERT_FALSE(d.exists(kPager));
  d.click("button_2");
  d.advance(3);
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(d.frame(kPager + "/t1/widget"), 1);
}

// --- the true/false widget ---

TEST_F(Questions, EachVariantAnswersEachMarkWithItsSoundAndMessage) {
  struct Case {
    int page;
    const char* variant;
    const char* mark;
    const char* sound;
    int frame;
    const std::string& message;
  };
  // The frame follows the mark pressed, 3 for btwr and 2 for bterr. Sound and message follow
  // whether that mark is right for the variant, which is why wrr_25 swaps them and keeps the
  // frames.
  const Case cases[] = {
      {1, "wrrcopy_29", "btwr", "true1", 3, kWellDone},
      {1, "wrrcopy_29", "bterr", "wrong", 2, kNotRight},
      {2, "wrr_25", "btwr", "wrong", 3, kNotRight},
      {2, "wrr_25", "bterr", "true1", 2, kWellDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + c.mark);
    reopen(c.page);
    std::string widget = kPager + "/t" + std::to_string(c.page) + "/widget";
    ASSERT_EQ(d.find(widget).value("symbol", ""), c.variant);
    EXPECT_EQ(d.frame(widget), 1);
    EXPECT_FALSE(d.exists(widget + "/msg"));
    size_t before = logSize();
    EXPECT_EQ(d.click(widget + "/" + c.mark)["hit"], widget + "/" + c.mark);
    EXPECT_EQ(d.frame(widget), c.frame);
    EXPECT_EQ(d.text(widget + "/msg"), c.message);
    EXPECT_TRUE(centredOn(widget + "/pressed", widget + "/" + c.mark)) << "no ring round it";
    // The order counts: a stopAll after the play would silence the press's own sound.
    EXPECT_EQ(logSince(before), (std::vector<std::string>{"stopAll", c.sound}));
    EXPECT_EQ(playing(), std::vector<std::string>{c.sound});
  }
}

TEST_F(Questions, APressCutsOffEverySoundBeforeItsOwnAndTheMarksStayLive) {
  d.click(kPager + "/t1/widget/btwr");
  d.click(kPager + "/t1/widget/bterr");  // while true1 still plays
  EXPECT_EQ(playing(), std::vector<std::string>{"wrong"});
  EXPECT_EQ(d.frame(kPager + "/t1/widget"), 2);
  EXPECT_EQ(d.text(kPager + "/t1/widget/msg"), kNotRight);

  d.click(kNext);  // a turn leaves the sound playing
  EXPECT_EQ(playing(), std::vector<std::string>{"wrong"});
  d.click(kPager + "/t2/widget/bterr");  // another item's press cuts it off
  EXPECT_EQ(playing(), std::vector<std::string>{"true1"});
}

// --- the multiple-choice item ---

struct McState {
  // The options that can still be clicked; any of the three not named here must be out of reach.
  std::set<std::string> inReach;
  // Alphas of the two wrong options. t1 has no field because it must stay at 1 in every state.
  double t2, t3;
  bool dotShown;
  double yyy;
  std::string txt;
  bool rightMarked;  // the soft highlight behind t1
};

const McState kOpen{{"q1a", "q1b", "q1c"}, 1, 1, true, 0, "", false};
// One wrong pick: that option fades to 0.5 and goes out of reach, while the other two stay open.
const McState kSecondSpent{{"q1a", "q1c"}, 0.5, 1, true, 0, kTryAgain, false};
const McState kThirdSpent{{"q1a", "q1b"}, 1, 0.5, true, 0, kTryAgain, false};
// Two wrong picks end the item: nothing is left in reach, the answer replaces the dot and
// kTryAgain stays. kAnswered differs from this in its text alone.
const McState kRevealed{{}, 0.5, 0.5, false, 1, kTryAgain, true};
const McState kAnswered{{}, 0.5, 0.5, false, 1, kWellDone, true};

TEST_F(Questions, MultipleChoiceClicksMoveThroughTheStatesWithTheirSounds) {
  struct Case {
    const char* name;
    std::vector<std::string> clicks;
    const McState& state;
    std::vector<std::string> sounds;  // all still playing together: nothing is stopped
  };
  // Every path from open to a final state is here: q1a at once, q1a after either wrong pick, or
  // both wrong picks in either order.
  const Case cases[] = {
      {"open", {}, kOpen, {}},
      {"open, q1a", {"q1a"}, kAnswered, {"true1"}},
      {"open, q1b", {"q1b"}, kSecondSpent, {"wrong"}},
      {"open, q1c", {"q1c"}, kThirdSpent, {"wrong"}},
      {"second spent, q1a", {"q1b", "q1a"}, kAnswered, {"wrong", "true1"}},
      {"second spent, q1c", {"q1b", "q1c"}, kRevealed, {"wrong", "wrong"}},
      {"third spent, q1a", {"q1c", "q1a"}, kAnswered, {"wrong", "true1"}},
      {"third spent, q1b", {"q1c", "q1b"}, kRevealed, {"wrong", "wrong"}},
  };
  const int mcPage = kTrueFalsePages + 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reopen(mcPage);
    // A page turn leaves sounds playing, so those of the case before must run out first or
    // playing() would list them too.
    letSoundsEnd();
    json dotAtStart = d.find(kItem + "/dot");
    json yyyAtStart = d.find(kItem + "/yyy");
    json q1aAtStart = d.find(kItem + "/q1a");
    size_t before = logSize();
    for (const auto& b : c.clicks) EXPECT_TRUE(d.click(kItem + "/" + b)["hit"].is_string()) << b;

    for (const char* b : {"q1a", "q1b", "q1c"})
      EXPECT_EQ(reachable(kItem + "/" + b), c.state.inReach.count(b) == 1) << b;
    EXPECT_EQ(alpha(kItem + "/t1"), 1);
    EXPECT_EQ(alpha(kItem + "/t2"), c.state.t2);
    EXPECT_EQ(alpha(kItem + "/t3"), c.state.t3);
    EXPECT_EQ(d.find(kItem + "/dot").value("onStage", false), c.state.dotShown);
    EXPECT_EQ(alpha(kItem + "/yyy"), c.state.yyy);
    // The answer never moves, and stands on the blank's line (where along the blank is the
    // content test's to check).
    json yyy = d.find(kItem + "/yyy")["bounds"];
    EXPECT_EQ(yyy, yyyAtStart["bounds"]);
    EXPECT_EQ(yyy[1], dotAtStart["bounds"][1]) << "the answer is off its blank";
    EXPECT_EQ(d.text(kItem + "/txt"), c.state.txt);
    // Each message with its own sign: the tick beside praise, the cross beside a miss.
    EXPECT_EQ(d.find(kItem + "/praiseSign").value("onStage", true), c.state.txt == kWellDone);
    // In the open state the text is empty and matches neither message, so both signs must be off
    // the stage.
    EXPECT_EQ(d.find(kItem + "/retrySign").value("onStage", true), c.state.txt == kTryAgain);
    EXPECT_EQ(d.find(kItem + "/rightMark").value("onStage", true), c.state.rightMarked);
    if (c.state.rightMarked) {
      json mark = d.find(kItem + "/rightMark")["bounds"], t1 = d.find(kItem + "/t1")["bounds"];
      // The mark must straddle t1's middle line: with a top of 100 and a height of 20 the line is
      // at 110, and a mark from 104 to 116 passes.
      double middle = t1[1].get<double>() + t1[3].get<double>() / 2;
      EXPECT_LT(mark[1].get<double>(), middle);
      EXPECT_GT(mark[1].get<double>() + mark[3].get<double>(), middle);
    }
    // No stopAll appears in these lists, unlike the true/false widget's: a second pick adds its
    // sound to the first.
    EXPECT_EQ(logSince(before), c.sounds);
    EXPECT_EQ(playing(), c.sounds);

    if (c.state.inReach.empty()) {  // final: where the right option was, nothing answers
      const json& at = q1aAtStart["bounds"];
      double x = at[0].get<double>() + at[2].get<double>() / 2;
      double y = at[1].get<double>() + at[3].get<double>() / 2;
      // Sent as a point and not as a path, so that whatever lies there could take the click.
      json hit = d.send("click-at " + std::to_string(x) + " " + std::to_string(y));
      EXPECT_TRUE(hit["hit"].is_null());
      EXPECT_EQ(d.text(kItem + "/txt"), c.state.txt);
      EXPECT_EQ(logSince(before), c.sounds);
    }
  }
}

}  // namespace
