// The unit without a pointer: Tab walks every screen's live controls in reading order, Return and
// space press them, the arrows move within an item, Escape leaves the textbook; the focus ring,
// and the names and roles a screen reader would be handed.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "tests/driver_session.h"
#include "tests/render_images.h"
#include "tools/check/contrast.h"

namespace {

using testing_support::DriverSession;
using testing_support::json;

const std::string kBook = "mbk/myLoader/#0/book/";
const std::string kTiles = kBook + "imageTiles/strip/item";
const std::string kWellDone = "أحسنت";
const std::string kTryAgain = "حاول مرة اخرى";

// A pupil at the keyboard; every key pressed is counted.
struct Keyboard {
  // The textbook takes its local font pack: no test waits on the network.
  DriverSession d{{"--setting", "libraryAddress="}};
  int presses = 0;

  void key(const std::string& name) {
    ++presses;
    ASSERT_TRUE(d.send("key " + name).value("ok", false)) << name;
  }
  std::string focus() {
    json f = d.state()["focus"];
    return f.is_null() ? "" : f.get<std::string>();
  }
  // Tab on until `path` has the focus; fails after a whole round of the screen.
  void tabTo(const std::string& path) {
    for (int i = 0; i < 60; ++i) {
      if (focus() == path && d.state()["focusRing"] == true) return;
      key("Tab");
    }
    FAIL() << "Tab never reached " << path << "; the focus is on " << focus();
  }
  void press(const std::string& path) {
    tabTo(path);
    key("Return");
  }
  void openTextbook() {
    d.click("button_4");
    d.advance(30);
    d.click("**/@TextbookEntry/book");
    d.advance(1);
    d.wait(1000);
    d.advance(30);
  }
};

const std::string kOptions = "the options of the page's item, from the top";

// The item's option buttons as its layout stands them, from the top down.
std::vector<std::string> optionsTopDown(DriverSession& d) {
  std::vector<std::pair<double, std::string>> byHeight;
  for (const char* button : {"q1a", "q1b", "q1c"}) {
    json f = d.find(std::string("questions/*/") + button);
    byHeight.emplace_back(f["y"].get<double>(), f["path"].get<std::string>());
  }
  std::sort(byHeight.begin(), byHeight.end());
  std::vector<std::string> out;
  for (auto& [y, path] : byHeight) out.push_back(path);
  return out;
}

std::vector<std::string> repeated(int n, const std::string& prefix, int from = 0) {
  std::vector<std::string> out;
  for (int i = from; i < from + n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Keyboard, TabWalksEveryScreenInReadingOrderOnceARoundAndShiftTabBack) {
  const std::vector<std::string> menuFromSummary = {"titleLink/button_8", "button_2", "button_3",
                                                    "button_4"};
  const std::vector<std::string> menuFromQuestions = {"titleLink/button_8", "summaryLink/button_9",
                                                      "button_3", "button_4"};
  std::vector<std::string> toLastSummaryPage, toFirstChoice, toLastQuestion;
  for (int i = 0; i < 7; ++i) toLastSummaryPage.push_back("click summary/button_22");
  for (int i = 0; i < 21; ++i) toFirstChoice.push_back("click questions/button_22");
  toLastQuestion = toFirstChoice;
  for (int i = 0; i < 21; ++i) toLastQuestion.push_back("click questions/button_22");
  // The item on the page has put its options beside the marks in its own order.
  const std::vector<std::string> kOptionsTopDown = {kOptions};
  struct Screen {
    std::string name;
    std::vector<std::string> steps;  // after the section's own button and its back-links' arming
    std::string button;
    std::vector<std::string> order;
  };
  const std::vector<Screen> screens = {
      {"home", {}, "", {"button_1", "button_2", "button_3", "button_4", "ext"}},
      // Page 1 has no previous page; the last page's next leads nowhere and is passed by.
      {"summary page 1", {}, "button_1", concat({menuFromSummary, {"summary/button_22"}})},
      {"summary page 2",
       {"click summary/button_22"},
       "button_1",
       concat({menuFromSummary, {"summary/button_23", "summary/button_22"}})},
      {"summary page 8", toLastSummaryPage, "button_1",
       concat({menuFromSummary, {"summary/button_23"}})},
      {"a true/false page",
       {},
       "button_2",
       concat({menuFromQuestions,
               {"questions/t1/widget/btwr", "questions/t1/widget/bterr", "questions/button_22"}})},
      {"a multiple-choice page", toFirstChoice, "button_2",
       concat(
           {menuFromQuestions, kOptionsTopDown, {"questions/button_23", "questions/button_22"}})},
      {"the last question", toLastQuestion, "button_2",
       concat({menuFromQuestions, kOptionsTopDown, {"questions/button_23"}})},
      {"instructions",
       {},
       "button_3",
       {"titleLink/button_8", "summaryLink/button_9", "questionsLink/button_15", "button_4"}},
      {"textbook section",
       {},
       "button_4",
       {"titleLink/button_8", "summaryLink/button_9", "questionsLink/button_15",
        "instructionsLink/button_14", "textbookEntry/book"}},
      // The page, then the column beside it row by row from the right, the tiles from the
      // first page's, and the way home below the book.
      {"textbook",
       {},
       "textbook",
       concat({{kBook + "pageArea/imageHolder", kBook + "prev_btn", kBook + "next_btn",
                kBook + "zoomin", kBook + "normals", kBook + "zoomout2"},
               repeated(31, kTiles),
               {"ret"}})},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    Keyboard k;
    if (s.button == "textbook") {
      k.openTextbook();
    } else if (!s.button.empty()) {
      k.d.click(s.button);
      k.d.advance(60);  // the back-links play in and arm
    }
    for (const std::string& step : s.steps) ASSERT_TRUE(k.d.send(step).value("ok", false)) << step;
    std::vector<std::string> order;
    for (const std::string& stop : s.order) {
      if (stop != kOptions) {
        order.push_back(stop);
        continue;
      }
      for (const std::string& option : optionsTopDown(k.d)) order.push_back(option);
    }
    // A click left the focus on what it pressed: the walk starts from the screen's first stop.
    k.tabTo(order.front());
    std::vector<std::string> walked;
    for (size_t i = 0; i < order.size(); ++i) {
      k.key("Tab");
      walked.push_back(k.focus());
    }
    EXPECT_EQ(walked, concat({{order.begin() + 1, order.end()}, {order.front()}}));
    k.key("Shift+Tab");
    EXPECT_EQ(k.focus(), order.back());
    k.key("Shift+Tab");
    EXPECT_EQ(k.focus(), order[order.size() - 2]);
  }
}

// The whole unit, every section, by keys alone; the count is what a pupil presses.
TEST(Keyboard, TheWholeUnitByKeysAlone) {
  Keyboard k;
  // Home: the first Tab comes to the first entry of the menu.
  k.key("Tab");
  EXPECT_EQ(k.focus(), "button_1");
  k.key("Return");
  k.d.advance(30);
  EXPECT_EQ(k.d.frame(""), 3);
  // A new screen starts on its first control once it has come to life.
  EXPECT_EQ(k.focus(), "titleLink/button_8");

  // The summary, every page.
  for (int page = 2; page <= 8; ++page) {
    k.press("summary/button_22");
    EXPECT_EQ(k.d.frame("summary"), page);
  }

  k.press("button_2");
  k.d.advance(30);
  for (int page = 1; page <= 43; ++page) {
    SCOPED_TRACE("question " + std::to_string(page));
    ASSERT_EQ(k.d.frame("questions"), page);
    if (page <= 21) {
      std::string widget = "questions/t" + std::to_string(page) + "/widget";
      bool crossIsRight = k.d.find(widget)["symbol"] == "wrr_25";
      k.tabTo(widget + "/btwr");
      if (crossIsRight) k.key("Left");  // the other mark of the two
      EXPECT_EQ(k.focus(), widget + (crossIsRight ? "/bterr" : "/btwr"));
      k.key(page % 2 ? "Return" : "space");
      EXPECT_EQ(k.d.text(widget + "/msg"), kWellDone);
    } else {
      std::string item = k.d.find("questions/*/q1a")["path"].get<std::string>();
      item.resize(item.size() - 4);
      k.press(item + "/q1a");
      EXPECT_EQ(k.d.text(item + "/txt"), kWellDone);
      EXPECT_EQ(k.d.find(item + "/yyy")["alpha"], 1);
    }
    if (page < 43) k.press("questions/button_22");
  }

  k.press("button_3");
  k.d.advance(60);
  EXPECT_EQ(k.d.frame(""), 7);

  k.press("button_4");
  k.d.advance(30);
  k.press("textbookEntry/book");
  k.d.advance(1);
  k.d.wait(1000);
  k.d.advance(30);
  EXPECT_EQ(k.focus(), kBook + "pageArea/imageHolder");
  // Its own keys turn and zoom as before; its buttons and tiles answer Return.
  k.key("Left");
  EXPECT_EQ(k.d.text(kBook + "title_txt"), "ص 20");
  k.press(kBook + "next_btn");
  EXPECT_EQ(k.d.text(kBook + "title_txt"), " ص 21");
  k.press(kBook + "zoomin");
  EXPECT_DOUBLE_EQ(k.d.find(kBook + "pageArea/imageHolder")["scaleY"].get<double>(), 3.3);
  k.key("+");
  EXPECT_DOUBLE_EQ(k.d.find(kBook + "pageArea/imageHolder")["scaleY"].get<double>(), 3.8);
  k.press(kTiles + "9");
  EXPECT_EQ(k.d.text(kBook + "title_txt"), "ص 28");
  k.key("Escape");
  k.d.advance(2);
  EXPECT_EQ(k.d.frame(""), 1);
  EXPECT_FALSE(k.d.exists(kBook));

  k.press("ext");
  EXPECT_EQ(k.d.state()["exited"], true);
  std::cout << "the whole unit by keyboard: " << k.presses << " key presses\n";
  RecordProperty("keyPresses", k.presses);
}

TEST(Keyboard, TheArrowsMoveWithinAnItemAndASpentOptionHandsTheFocusOn) {
  Keyboard k;
  k.d.click("button_2");
  k.d.advance(30);
  const std::string widget = "questions/t1/widget/";
  k.tabTo(widget + "btwr");
  // Two marks side by side: Left to the next, wrapping; Right back.
  for (const char* step : {"Left", "Left", "Right"}) k.key(step);
  EXPECT_EQ(k.focus(), widget + "bterr");
  k.key("Down");
  EXPECT_EQ(k.focus(), widget + "btwr");

  // The first choice item stands its options, from the top: q1b, q1a (the right one), q1c.
  for (int i = 0; i < 21; ++i) k.d.click("questions/button_22");
  const std::string item = "questions/qc1_49/";
  ASSERT_EQ(optionsTopDown(k.d),
            (std::vector<std::string>{item + "q1b", item + "q1a", item + "q1c"}));
  k.tabTo(item + "q1b");
  k.key("Down");
  EXPECT_EQ(k.focus(), item + "q1a");
  k.key("Up");
  k.key("space");  // wrong: dimmed, its button away, the focus on the next option
  EXPECT_EQ(k.d.text(item + "txt"), kTryAgain);
  EXPECT_EQ(k.d.find(item + "t2")["alpha"], 0.5);
  EXPECT_EQ(k.focus(), item + "q1a");
  k.key("Down");
  EXPECT_EQ(k.focus(), item + "q1c");
  k.key("Down");  // round past the spent one
  EXPECT_EQ(k.focus(), item + "q1a");
  k.key("Return");
  EXPECT_EQ(k.d.text(item + "txt"), kWellDone);
  // The options gone, the focus on what follows them; outside an item the arrows do nothing.
  EXPECT_EQ(k.focus(), "questions/button_23");
  k.key("Down");
  EXPECT_EQ(k.focus(), "questions/button_23");
  json log = k.d.sounds()["log"];
  std::vector<std::string> played;
  for (auto& e : log) {
    if (e["event"] == "play") played.push_back(e["sound"]);
  }
  EXPECT_EQ(played, (std::vector<std::string>{"wrong", "true1"}));
}

TEST(Keyboard, EscapeOnTheTextbookGoesHomeAsRetDoesAndElsewhereOnlyLeavesFullScreen) {
  Keyboard k;
  k.key("Escape");
  EXPECT_EQ(k.d.frame(""), 1);
  EXPECT_EQ(k.d.state()["fullScreen"], false);
  k.openTextbook();
  EXPECT_TRUE(k.d.exists(kBook));
  k.key("Escape");
  EXPECT_EQ(k.d.frame(""), 1);
  EXPECT_FALSE(k.d.exists(kBook));
  EXPECT_EQ(k.d.state()["fullScreen"], true);  // home asks for it again
  // Home's first control has the focus, ready for the next key.
  EXPECT_EQ(k.focus(), "button_1");
}

TEST(Keyboard, EveryControlHasANameAndARole) {
  Keyboard k;
  struct Control {
    std::string path, name, role;
  };
  auto expect = [&](const std::vector<Control>& controls) {
    for (const Control& c : controls) {
      json f = k.d.find(c.path);
      EXPECT_EQ(f["name"], c.name) << c.path;
      EXPECT_EQ(f["role"], c.role.empty() ? json() : json(c.role)) << c.path;
    }
  };
  expect({{"button_1", "ملخص الوحدة", "button"},
          {"button_4", "الكتاب المدرسى", "button"},
          {"ext", "خروج", "button"},
          {"subject", "جغرافيا", ""}});  // a text is named by its words, and is no control
  k.d.click("button_1");
  k.d.advance(30);
  expect(
      {{"titleLink/button_8", "عنوان الوحدة", "button"}, {"summary/button_22", "تالى", "button"}});
  k.d.click("button_2");
  k.d.advance(30);
  expect({{"questions/t1/widget/btwr", "علامة العبارة الصحيحة", "mark"},
          {"questions/t1/widget/bterr", "علامة العبارة الخطأ", "mark"},
          {"questions/button_22", "السؤال التالى", "button"}});
  for (int i = 0; i < 21; ++i) k.d.click("questions/button_22");
  expect({{"questions/qc1_49/q1a", k.d.text("questions/qc1_49/t1"), "option"},
          {"questions/qc1_49/q1c", k.d.text("questions/qc1_49/t3"), "option"}});
  k.openTextbook();
  expect({{kBook + "pageArea/imageHolder", "ص مقدمة الوحدة", "page"},
          {kBook + "zoomin", "تكبير", "button"},
          {kBook + "next_btn", "التالية", "button"},
          {kTiles + "2", "ص 21", "tile"},
          {"ret", "الرئيسية", "button"}});
}

TEST(Keyboard, AFocusedControlShowsWhatItShowsUnderThePointer) {
  Keyboard k;
  k.d.click("button_1");
  k.d.advance(30);
  k.d.send("move 0 700");  // the pointer over nothing
  const std::string hoverLabel = "summary/button_22/**/label";
  EXPECT_EQ(k.d.find(hoverLabel)["onStage"], false);
  k.tabTo("summary/button_22");
  EXPECT_EQ(k.d.find(hoverLabel)["onStage"], true);
  EXPECT_EQ(k.d.text(hoverLabel), "تالى");
  k.key("Tab");
  EXPECT_EQ(k.d.find(hoverLabel)["onStage"], false);
}

// What a pointer or a finger does takes the ring away; the focus stays, on a pressed control.
TEST(Keyboard, TheRingShowsAfterAKeyAndGoesWithThePointerOrAFinger) {
  Keyboard k;
  EXPECT_EQ(k.d.state()["focusRing"], false);
  k.key("Tab");
  EXPECT_EQ(k.d.state()["focusRing"], true);
  k.d.send("move 10 700");
  EXPECT_EQ(k.d.state()["focusRing"], false);
  EXPECT_EQ(k.focus(), "button_1");
  k.key("Tab");
  EXPECT_EQ(k.focus(), "button_2");
  k.d.send("finger down 1 640 700");
  k.d.send("finger up 1 640 700");
  EXPECT_EQ(k.d.state()["focusRing"], false);
  // A press moves the focus to what it pressed, so Tab goes on from there.
  k.d.send("press button_3");
  k.d.send("release button_3");
  k.key("Tab");
  EXPECT_EQ(k.focus(), "button_4");
}

// The ring on each kind of control: at least 2 pixels wide at the stage's own size, 3:1 or more
// against what it covers, and gone after a pointer move.
TEST(Keyboard, TheRingStandsOutOnEveryKindOfControl) {
  struct Kind {
    std::string role, screen, path;
  };
  const std::vector<Kind> kinds = {
      {"button", "", "button_1"},
      {"mark", "button_2", "questions/t1/widget/bterr"},
      {"option", "button_2 choice", "questions/qc1_49/q1a"},
      {"page", "textbook", kBook + "pageArea/imageHolder"},
      {"tile", "textbook", kTiles + "3"},
  };
  std::string pattern = testing::TempDir() + "focus-ring-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const std::string dir = pattern;  // kept, for a person to look at
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.role);
    Keyboard k;
    if (kind.screen == "textbook") {
      k.openTextbook();
    } else if (!kind.screen.empty()) {
      k.d.click("button_2");
      k.d.advance(30);
      if (kind.screen == "button_2 choice") {
        for (int i = 0; i < 21; ++i) k.d.click("questions/button_22");
      }
    }
    k.tabTo(kind.path);
    std::string ringed = dir + "/ring_" + kind.role + ".png";
    std::string bare = dir + "/bare_" + kind.role + ".png";
    ASSERT_TRUE(k.d.send("snapshot " + ringed).value("ok", false));
    json bounds = k.d.find(kind.path)["bounds"];
    k.d.send("move 1 799");
    ASSERT_TRUE(k.d.send("snapshot " + bare).value("ok", false));
    auto withRing = testing_support::readPng(ringed), without = testing_support::readPng(bare);
    ASSERT_TRUE(withRing && without);
    double unit = withRing->width / 1280.0;
    // Down through the band above the control's middle: the blue, then the white, then the
    // control. The band is 4 units of blue outside 2 of white.
    int x = static_cast<int>((bounds[0].get<double>() + bounds[2].get<double>() / 2) * unit);
    int top = static_cast<int>(bounds[1].get<double>() * unit);
    int blue = 0;
    double contrast = 0;
    for (int y = std::max(0, top - static_cast<int>(12 * unit)); y < top; ++y) {
      uint32_t px = withRing->at(x, y), under = without->at(x, y);
      if ((px & 0xffffff) != 0x0000cc) continue;
      ++blue;
      stage::Color ring{0, 0, 0xcc, 255};
      stage::Color ground{uint8_t(under >> 16), uint8_t(under >> 8), uint8_t(under), 255};
      contrast = std::max(contrast, check::contrastRatio(ring, ground));
    }
    EXPECT_GE(blue, 2) << ringed;
    EXPECT_GE(contrast, 3.0) << ringed;
    // Without the ring the band shows what it covered.
    for (int y = std::max(0, top - static_cast<int>(12 * unit)); y < top; ++y) {
      EXPECT_NE(without->at(x, y) & 0xffffff, 0x0000ccu) << "y " << y;
    }
  }
}

}  // namespace
