// The driver's grammar on a small fixture movie.
#include <gtest/gtest.h>

#include "tests/driver_session.h"
#include "tests/file_text.h"
#include "tests/program_command.h"
#include "tools/process.h"

namespace {

using testing_support::AppDirCopy;
using testing_support::DriverSession;
using testing_support::fixtureText;

class DriverGrammar : public ::testing::Test {
 protected:
  AppDirCopy app{{{"unit.movie", fixtureText("driver/unit.movie")}}};
  DriverSession d{{"--app-dir", app.dir(), "--os", "Linux"}};
};

TEST_F(DriverGrammar, FindReportsTheObject) {
  auto j = d.find("ext");
  EXPECT_EQ(j["path"], "ext");
  EXPECT_EQ(j["symbol"], "Box");
  EXPECT_EQ(j["x"], 200);
  EXPECT_EQ(j["visible"], true);
  EXPECT_EQ(j["onStage"], true);
  EXPECT_EQ(j["reachable"], true);
  EXPECT_EQ(j["bounds"], testing_support::json::parse("[200,10,100,40]"));
  EXPECT_TRUE(j["text"].is_null());

  auto root = d.find("");
  EXPECT_EQ(root["class"], "UnitMain");
  EXPECT_EQ(root["frame"], 1);
  EXPECT_EQ(root["totalFrames"], 3);
  EXPECT_EQ(root["playing"], false);

  EXPECT_EQ(d.text("caption"), " ص 21");
  EXPECT_EQ(d.find("button_1")["reachable"], false);
  EXPECT_EQ(d.find("button_1")["onStage"], false);
}

TEST_F(DriverGrammar, PathsMatchWildcardsSymbolsAndIndexes) {
  EXPECT_EQ(d.find("**/dot")["path"], "spin/dot");
  EXPECT_EQ(d.find("*/dot")["path"], "spin/dot");
  EXPECT_EQ(d.find("@Spinner")["path"], "spin");
  EXPECT_EQ(d.find("**/@Spinner/dot")["path"], "spin/dot");
  EXPECT_EQ(d.find("#4")["path"], "#4");                 // the unnamed shape
  EXPECT_EQ(d.find("spin/**/dot")["path"], "spin/dot");  // ** includes none
  auto missing = d.send("find spin/nothing");
  EXPECT_EQ(missing["ok"], false);
  EXPECT_NE(missing["error"].get<std::string>().find("spin/nothing"), std::string::npos);
}

TEST_F(DriverGrammar, ClicksGoThroughHitTesting) {
  EXPECT_EQ(d.click("button_1")["hit"], nullptr);         // at x = -800: out of reach
  EXPECT_EQ(d.send("click-at 175 175")["hit"], nullptr);  // a plain drawing takes no press
  EXPECT_EQ(d.state()["exited"], false);
  EXPECT_EQ(d.click("ext")["hit"], "ext");
  EXPECT_EQ(d.state()["exited"], true);
}

TEST_F(DriverGrammar, HoverChangesTheButtonDrawing) {
  EXPECT_EQ(d.find("ext/#0")["visible"], true);  // up
  d.send("move 250 30");
  EXPECT_EQ(d.find("ext/#0")["visible"], false);
  EXPECT_EQ(d.find("ext/#1")["visible"], true);  // over
  d.send("move 5 500");
  EXPECT_EQ(d.find("ext/#0")["visible"], true);
}

TEST_F(DriverGrammar, TimeMovesPlayingClipsAndPlacements) {
  EXPECT_EQ(d.frame("spin"), 1);
  d.advance(2);
  EXPECT_EQ(d.frame("spin"), 3);
  EXPECT_EQ(d.frame(""), 1);    // the root stopped on frame 1
  auto w = d.send("wait 100");  // two frames at 20 per second
  EXPECT_EQ(w["frame"], 1);
  EXPECT_EQ(d.frame("spin"), 1);  // 4 frames wrap while playing
}

TEST_F(DriverGrammar, StateSoundsTreeAndErrors) {
  auto s = d.state();
  EXPECT_EQ(s["fullScreen"], true);  // the unit asks for it on frame 1
  EXPECT_EQ(s["pointer"], "auto");
  EXPECT_TRUE(s["hostCommands"].empty());
  d.send("key Escape");
  EXPECT_EQ(d.state()["fullScreen"], false);
  auto sounds = d.sounds();
  EXPECT_TRUE(sounds["playing"].empty());
  EXPECT_TRUE(sounds["log"].empty());
  EXPECT_EQ(sounds["dropped"], 0);
  auto tree = d.send("tree spin");
  ASSERT_EQ(tree["children"].size(), 1u);
  EXPECT_EQ(tree["children"][0]["path"], "spin/dot");
  EXPECT_EQ(d.send("dance")["ok"], false);
  auto garbled = d.send("dance\xff\xc3");  // not UTF-8: the answer must still be JSON
  EXPECT_EQ(garbled["error"], "unknown command \"dance\ufffd\ufffd\"");
  // Numbers that are no int must be refused, not cast: x86 and ARM cast them differently.
  for (const char* bad : {"advance -3", "advance 2.5", "advance 3000000000",
                          "finger down 1e300 5 5", "finger down 1.5 5 5", "wheel 5 5 1e300"})
    EXPECT_EQ(d.send(bad)["ok"], false) << bad;
  EXPECT_EQ(d.send("down 1")["ok"], false);
}

// Numbers that would make the driver run for ever, or overflow on their way in, are refused, and
// it answers the next command as before.
TEST_F(DriverGrammar, RefusesNumbersBeyondTheirBounds) {
  for (const char* command :
       {"advance 2147483647", "advance 1e30", "advance 86401", "advance 1.5", "advance 3x",
        "wait 1e300", "wait 3600001", "wait nan", "wait inf", "move 1e300 0", "down 0 -1e7"}) {
    auto j = d.send(command);
    EXPECT_EQ(j["ok"], false) << command;
    EXPECT_TRUE(j["error"].is_string()) << command;
  }
  EXPECT_EQ(d.send("advance 86400")["ok"], true);
  EXPECT_EQ(d.find("")["frame"], 1);
}

// A chain of 40 clips, each the only child "n" of the last: deep enough that trying every split of
// the "**" segments, or recursing per level while growing strings, shows.
TEST(DriverDeepTree, DoubleStarsMatchWithoutBacktrackingAndTheTreeIsWholeToTheBottom) {
  std::string movie = "<movie width=\"800\" height=\"600\" fps=\"24\" root=\"C0\">";
  for (int i = 0; i < 40; ++i) {
    movie += "<clip name=\"C" + std::to_string(i) + "\">";
    if (i < 39) movie += "<place symbol=\"C" + std::to_string(i + 1) + "\" name=\"n\"/>";
    movie += "</clip>";
  }
  AppDirCopy app{{{"chain.movie", movie + "</movie>"}}};
  DriverSession d{{"--app-dir", app.dir(), "--movie", "chain.movie"}};
  std::string stars, bottom = "n";
  for (int i = 0; i < 30; ++i) stars += "**/";
  for (int i = 1; i < 39; ++i) bottom += "/n";
  EXPECT_EQ(d.send("find nothing/" + stars + "n")["ok"], false);
  EXPECT_EQ(d.find(stars + "@C39")["path"], bottom);
  EXPECT_EQ(d.find(stars + "n/" + stars + "@C2")["path"], "n/n");
  testing_support::json node = d.send("tree");
  int depth = 0;
  while (node.contains("children") && !node["children"].empty()) {
    node = node["children"][0];
    ++depth;
  }
  EXPECT_EQ(depth, 39);
  EXPECT_EQ(node["path"], bottom);
}

TEST(DriverQuit, AnswersThenExitsWithoutReadingFurther) {
  AppDirCopy app{{{"unit.movie", fixtureText("driver/unit.movie")}}};
  tools::Finished done = tools::runToEnd(
      {testing_support::programCommand(DRIVER_PATH, {"--app-dir", app.dir()})}, "quit\nfind ext\n");
  EXPECT_EQ(done.status, 0);
  EXPECT_EQ(done.output, "{\"ok\":true}\n");
}

TEST(DriverStart, RefusesWhatItCannotRunWithAClearMessage) {
  struct Case {
    std::string movie;
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {"<movie width=\"800\" height=\"600\" fps=\"20\" root=\"R\">\n<clip/>\n</movie>",
       {},
       2,
       "unit.movie:2"},
      {"", {"--seed", "abc"}, 2, "--seed takes a whole number, not \"abc\""},
      {"", {"--seed", "-1"}, 2, "--seed takes a whole number"},
      {"", {"--seed", "99999999999999999999"}, 2, "--seed takes a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    AppDirCopy app{{{"unit.movie", c.movie.empty() ? fixtureText("driver/unit.movie") : c.movie}}};
    std::vector<std::string> args{"--app-dir", app.dir()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    tools::Finished done = tools::runToEnd({testing_support::programCommand(DRIVER_PATH, args)});
    EXPECT_EQ(done.status, c.status) << done.output;
    EXPECT_NE(done.output.find(c.says), std::string::npos) << done.output;
  }
}

}  // namespace
