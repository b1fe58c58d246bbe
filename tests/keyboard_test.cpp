// The unit without a pointer: Tab walks every screen's live controls in reading order, Return and
// space press them, the arrows move within an item, Escape leaves the textbook.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "tests/keyboard_session.h"

namespace {

using namespace keyboard_testing;

const std::string kWellDone = "أحسنت";
const std::string kTryAgain = "حاول مرة اخرى";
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

}  // namespace
