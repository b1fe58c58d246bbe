// The unit's root screen: home, the menu row on every screen, section moves, exit and the
// textbook host, driven by clicking what the pupil sees.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/driver_session.h"
#include "tests/file_text.h"

namespace {

using testing_support::AppDirCopy;
using testing_support::DriverSession;
using testing_support::fixtureText;
using testing_support::json;

const std::string kTextbookFile = "book_u2_all.movie";
const std::string kBook = "**/@TextbookEntry/book";
// The wildcard matches whatever the loader holds, so existence at this path tells whether anything
// was loaded.
const std::string kLoaded = "mbk/myLoader/*";
const std::string kCounter = "mbk/myLoader/*/counter";

// Everything the menu row can show in an entry's place.
struct Entry {
  std::string badge;
  int badgeFrames;
  std::string backLink, button;
};
// The position in this list, from 0, is the entry's place in the menu row. A screen's ownEntry
// indexes it and is compared with it, so the order must not change.
const std::vector<Entry> kEntries = {
    {"Symbol4_9", 10, "Symbol11_19", ""},          {"Symbol15_21", 15, "Symbol16_74", "button_1"},
    {"Symbol2_76", 15, "Symbol35_79", "button_2"}, {"Symbol33_78", 15, "Symbol39_85", "button_3"},
    {"Symbol37_84", 17, "", "button_4"},
};

// Checks the resting state of the home screen as a whole. Several tests call it straight after the
// press that leads home, with no tick between, so the return must be complete by then.
void expectHomeIsLive(DriverSession& d) {
  EXPECT_EQ(d.frame(""), 1);
  EXPECT_EQ(d.find("")["playing"], false);
  for (const char* control : {"button_1", "button_2", "button_3", "button_4", "ext"}) {
    EXPECT_EQ(d.find(control)["reachable"], true) << control;
  }
  EXPECT_EQ(d.state()["fullScreen"], true);
}

TEST(Shell, StartsOnTheHomeScreenInFullScreenWithTheMenuLive) {
  DriverSession d;
  expectHomeIsLive(d);
  EXPECT_EQ(d.text("**/@Symbol5_8/unitTitle"), "\"الموارد المائية فى مصر\"");
  EXPECT_EQ(d.text("**/@Symbol5_8/heading"), "الوحـدة الثانية");
  EXPECT_EQ(d.text("subject"), "جغرافيا");
  EXPECT_EQ(d.text("grade"), "الصف الثانى الثانوى");
  EXPECT_EQ(d.text("publisher"), "Velnora");
  EXPECT_EQ(d.text("centre"), "Kestrand");
  d.advance(48);  // nothing moves the root until a control is pressed
  EXPECT_EQ(d.frame(""), 1);
}

// Screen i shows entry i as its badge, the entries before it as back-links and the entries
// after it as main buttons; the exit only on the home screen.
TEST(Shell, EveryScreenDrawsTheMenuRowByItsOwnPlaceInIt) {
  struct Screen {
    std::string name, reachedBy;
    int restingFrame, ownEntry;
  };
  const std::vector<Screen> screens = {
      {"home", "", 1, 0},
      {"summary", "button_1", 3, 1},
      {"questions", "button_2", 5, 2},
      {"instructions", "button_3", 7, 3},
      {"textbook", "button_4", 9, 4},
  };
  DriverSession d;
  // One driver goes through all the screens, so each press needs a main button that the screen
  // before still shows: button_3 is there on the questions screen, but button_1 is not. The order
  // of the list matters.
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    if (!s.reachedBy.empty()) d.click(s.reachedBy);
    // The longest badge in kEntries has 17 frames, so 20 ticks are enough; a longer one would need
    // more.
    d.advance(20);  // every badge and back-link has played in
    ASSERT_EQ(d.frame(""), s.restingFrame);
    EXPECT_EQ(d.find("")["playing"], false);
    // On the questions screen, ownEntry 2, this expects the badge Symbol2_76, the back-links
    // Symbol11_19 and Symbol16_74, and the buttons button_3 and button_4, with the other names
    // absent.
    for (int e = 0; e < static_cast<int>(kEntries.size()); ++e) {
      const Entry& entry = kEntries[e];
      SCOPED_TRACE("entry " + std::to_string(e + 1));
      EXPECT_EQ(d.exists("**/@" + entry.badge), e == s.ownEntry);
      if (!entry.backLink.empty()) {
        EXPECT_EQ(d.exists("**/@" + entry.backLink), e < s.ownEntry);
      }
      if (!entry.button.empty()) {
        EXPECT_EQ(d.exists(entry.button), e > s.ownEntry);
        if (e > s.ownEntry) {
          EXPECT_EQ(d.find(entry.button)["reachable"], true);
        }
      }
    }
    EXPECT_EQ(d.exists("ext"), s.ownEntry == 0);
    // The badge has played once to its last frame, rests there, and takes no press.
    const Entry& own = kEntries[s.ownEntry];
    json badge = d.find("**/@" + own.badge);
    EXPECT_EQ(badge["totalFrames"], own.badgeFrames);
    EXPECT_EQ(badge["frame"], own.badgeFrames);
    EXPECT_EQ(badge["playing"], false);
    EXPECT_TRUE(d.click("**/@" + own.badge)["hit"].is_null());
    d.advance(2);
    EXPECT_EQ(d.frame(""), s.restingFrame);
  }
}

TEST(Shell, QuestionsBadgeShowsTheUnitOnlyOnItsLastFrame) {
  DriverSession d;
  d.click("button_2");
  const std::string text = "**/@question_22/unitName";
  const std::string badge = "**/@question_22";
  EXPECT_EQ(d.find(badge)["totalFrames"], 40);
  // From frame 1 the text must be missing on frames 1, 14 and 27; the third advance then reaches 1
  // + 3 * 13 = 40, the last frame.
  for (int step = 0; step < 3; ++step) {
    EXPECT_FALSE(d.exists(text)) << "frame " << d.frame(badge);
    d.advance(13);
  }
  ASSERT_EQ(d.frame(badge), 40);
  EXPECT_EQ(d.text(text), "الوحدة الثانية");
  d.advance(5);
  EXPECT_EQ(d.frame(badge), 40);
  EXPECT_EQ(d.find(badge)["playing"], false);
}

TEST(Shell, BackLinkDoesNothingBeforeItsArmingFrameAndMovesFromIt) {
  struct Link {
    // armingFrame counts the item's own frames, while the two resting frames are the root's before
    // and after the move.
    std::string item, button, unarmed, enteredBy;
    int armingFrame, restingFrameBefore, restingFrameAfter;
  };
  const std::vector<Link> links = {
      {"Symbol11_19", "button_8", "button_7", "button_1", 10, 3, 1},
      {"Symbol16_74", "button_9", "button_11", "button_2", 11, 5, 3},
      {"Symbol35_79", "button_15", "button_12", "button_3", 11, 7, 5},
      {"Symbol39_85", "button_14", "tt", "button_4", 15, 9, 7},
  };
  for (const Link& l : links) {
    SCOPED_TRACE(l.item);
    DriverSession d;
    d.click(l.enteredBy);  // the item is made on its frame 1 as the root enters the screen
    const std::string item = "**/@" + l.item;
    // Stops one frame short of arming: for Symbol11_19, 8 ticks lead from frame 1 to frame 9.
    d.advance(l.armingFrame - 2);
    ASSERT_EQ(d.frame(item), l.armingFrame - 1);
    json early = d.click(item + "/" + l.button);
    // The early press must land on the button; otherwise the root staying put would only show that
    // the click missed.
    ASSERT_TRUE(early["hit"].is_string());
    EXPECT_NE(early["hit"].get<std::string>().find(l.button), std::string::npos);
    d.advance(1);  // the item reaches its arming frame and rests there
    EXPECT_EQ(d.frame(""), l.restingFrameBefore);
    EXPECT_EQ(d.frame(item), l.armingFrame);
    EXPECT_EQ(d.find(item)["playing"], false);
    // The second button, showing round the label, stays unarmed.
    json bounds = d.find(item + "/" + l.unarmed)["bounds"];
    // The bounds are x, y, width and height. The point lies 2 units in from the left edge at half
    // height, where the label does not cover this button: bounds of 100, 50, 80, 20 would give
    // (102, 60).
    double x = bounds[0].get<double>() + 2,
           y = bounds[1].get<double>() + bounds[3].get<double>() / 2;
    json hit = d.send("click-at " + std::to_string(x) + " " + std::to_string(y));
    ASSERT_TRUE(hit["hit"].is_string());
    EXPECT_NE(hit["hit"].get<std::string>().find(l.unarmed), std::string::npos);
    EXPECT_EQ(d.frame(""), l.restingFrameBefore);
    d.click(item + "/" + l.button);
    d.advance(3);
    EXPECT_EQ(d.frame(""), l.restingFrameAfter);
  }
}

// Index of the last play event in the log, or -1 when nothing was played.
int lastPlay(const json& log) {
  int at = -1;
  for (int i = 0; i < static_cast<int>(log.size()); ++i) {
    if (log[i]["event"] == "play") at = i;
  }
  return at;
}

// A feedback sound of the questions screen stops with the press, before the next screen shows.
TEST(Shell, SectionMoveStopsEverySoundBeforeTheNextScreen) {
  struct Move {
    std::string control;
    int restingFrame;
  };
  const std::vector<Move> moves = {{"summaryLink/button_9", 3}, {"button_3", 7}};
  for (const Move& m : moves) {
    SCOPED_TRACE(m.control);
    DriverSession d;
    d.click("button_2");
    d.advance(11);  // the back-links have armed
    d.click("**/questions/**/btwr");
    ASSERT_FALSE(d.sounds()["playing"].empty());
    d.click(m.control);
    // Read before any tick, so the stop has to come from the press itself and not from the frame
    // change after it.
    json sounds = d.sounds();
    EXPECT_TRUE(sounds["playing"].empty());
    json log = sounds["log"];
    int played = lastPlay(log);
    // An empty playing list could also mean that no sound ever started. The log must therefore
    // hold a play, something after it, and stopAll as its final entry.
    ASSERT_GE(played, 0);
    ASSERT_GT(static_cast<int>(log.size()), played + 1);
    EXPECT_EQ(log.back()["event"], "stopAll");
    d.advance(1);
    EXPECT_EQ(d.frame(""), m.restingFrame);
  }
}

TEST(Shell, ExitQuitsThroughTheHostOnlyWhereTheSystemNameHoldsWindows) {
  struct System {
    std::string os;
    bool sendsQuit;
  };
  // The word may stand anywhere in the name, as in Microsoft Windows, but its case counts: windows
  // does not match. Where it does not match, the host gets no command and the state reads exited
  // instead.
  const std::vector<System> systems = {
      {"Windows 10", true}, {"Microsoft Windows", true}, {"Android", false},
      {"Linux", false},     {"windows", false},
  };
  for (const System& s : systems) {
    SCOPED_TRACE(s.os);
    DriverSession d({"--os", s.os});
    d.click("ext");
    json state = d.state();
    EXPECT_EQ(state["hostCommands"], s.sendsQuit ? json::array({"quit"}) : json::array());
    EXPECT_EQ(state["exited"], !s.sendsQuit);
  }
}

TEST(Shell, WithoutASystemNameTheDriverIsOnTheSystemItRunsOn) {
  DriverSession d;
  d.click("ext");
  const bool windows = std::string(SDL_GetPlatform()) == "Windows";
  EXPECT_EQ(d.state()["hostCommands"], windows ? json::array({"quit"}) : json::array());
  EXPECT_EQ(d.state()["exited"], !windows);
}

TEST(Shell, ComingHomeByTheTitleBackLinkAsksForFullScreenAgain) {
  DriverSession d;
  d.click("button_2");
  d.advance(10);
  // Leaves full screen first; without this the full-screen check at the end would pass even if
  // coming home asked for nothing.
  d.send("key Escape");
  ASSERT_EQ(d.state()["fullScreen"], false);
  d.click("titleLink/button_8");
  expectHomeIsLive(d);
}

TEST(Shell, BookPlaysTheRootIntoTheHostWhichLoadsTheTextbookAfreshOnEveryVisit) {
  AppDirCopy app({{kTextbookFile, fixtureText("shell/" + kTextbookFile)}});
  DriverSession d({"--app-dir", app.dir()});
  // The second visit is the real check of a fresh load, since the first leaves the counter on
  // frame 13 and the next must find it on 1 again.
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    d.click("button_4");
    d.advance(1);
    ASSERT_EQ(d.frame(""), 9);
    d.send("key Escape");
    d.click(kBook);
    // The press moves the root to frame 40 at once and leaves it playing; the next tick takes it
    // to 41, where it rests.
    EXPECT_EQ(d.frame(""), 40);
    EXPECT_EQ(d.find("")["playing"], true);
    EXPECT_EQ(d.state()["fullScreen"], true);
    d.advance(1);  // the load completes on this tick
    EXPECT_EQ(d.frame(""), 41);
    EXPECT_EQ(d.find("")["playing"], false);
    json loader = d.find("mbk/myLoader");
    EXPECT_EQ(loader["x"], 0);
    EXPECT_EQ(loader["y"], 30);
    EXPECT_EQ(loader["scaleX"], 0.5);
    EXPECT_EQ(loader["scaleY"], 0.5);
    EXPECT_EQ(d.find(kLoaded)["symbol"], "FixtureBook");
    EXPECT_EQ(d.frame(kCounter), 1);  // a fresh start, whatever the first visit reached
    EXPECT_FALSE(d.exists("subject"));
    EXPECT_FALSE(d.exists("publisher"));
    d.advance(12);
    EXPECT_EQ(d.frame(kCounter), 13);
    EXPECT_EQ(d.find("ret")["reachable"], true);
    d.click("ret");
    expectHomeIsLive(d);
    EXPECT_FALSE(d.exists("**/@FixtureBook"));
    EXPECT_FALSE(d.exists("mbk"));
  }
}

TEST(Shell, HostWithoutTheTextbookFileShowsAnEmptyHolderAndStillReturns) {
  AppDirCopy app({}, {kTextbookFile});
  DriverSession d({"--app-dir", app.dir()});
  d.click("button_4");
  d.advance(1);
  d.click(kBook);
  d.advance(5);
  EXPECT_EQ(d.frame(""), 41);
  // The loader itself is there but has no child, so a failed load neither removes the holder nor
  // blocks the way back.
  EXPECT_TRUE(d.exists("mbk/myLoader"));
  EXPECT_FALSE(d.exists(kLoaded));
  d.click("ret");
  expectHomeIsLive(d);
}

TEST(Shell, ReturnDuringTheLoadKeepsTheTextbookFromEverShowing) {
  AppDirCopy app({{kTextbookFile, fixtureText("shell/" + kTextbookFile)}});
  DriverSession d({"--app-dir", app.dir()});
  d.click("button_4");
  d.advance(1);
  d.click(kBook);
  d.click("ret");  // before any tick: the load is still on its way
  // These ticks give the pending load time to complete. Checked straight after the press, the
  // textbook would be absent even if a late load could still show it.
  d.advance(5);
  expectHomeIsLive(d);
  EXPECT_FALSE(d.exists("**/@FixtureBook"));
}

}  // namespace
