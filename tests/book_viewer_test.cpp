// The textbook screen driven as a pupil would: page turns with wrap-around, tiles, zoom, drag,
// the page-turn effects, keys and touch, standalone and inside the unit's host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/driver_session.h"
#include "tests/file_text.h"

namespace {

using testing_support::AppDirCopy;
using testing_support::distText;
using testing_support::DriverSession;
using testing_support::fileText;
using testing_support::fixtureText;
using testing_support::json;

const std::string kMovie = "book_u2_all.movie";
const std::string kRefused = "libraryAddress=http://127.0.0.1:1/book-fonts.pack";
const std::string kHolder = "book/pageArea/imageHolder";
const std::string kPages = kHolder + "/imageLoader";
const std::string kShown = kPages + "/shown";
const std::string kTitle = "book/title_txt";
const std::string kIntro = " ص مقدمة الوحدة";

std::vector<std::string> withSettings(std::vector<std::string> settings,
                                      std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--movie", kMovie, "--setting", kRefused};
  for (auto& s : settings) {
    args.push_back("--setting");
    args.push_back(s);
  }
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The textbook on its own, past its start-up.
struct Book {
  explicit Book(std::vector<std::string> settings = {}, std::vector<std::string> more = {})
      : d(withSettings(std::move(settings), std::move(more))) {
    d.wait(1000);
    EXPECT_EQ(d.find("book")["symbol"], "BookMain");
  }
  std::string caption() { return d.text(kTitle); }
  std::string source() { return d.find(kPages)["source"]; }
  json holder() { return d.find(kHolder); }
  std::string effect() {
    json e = holder()["effect"];
    return e.is_null() ? "" : e.get<std::string>();
  }
  void expectView(double scale, double x, double y) {
    json h = holder();
    EXPECT_NEAR(h["scaleY"].get<double>(), scale, 1e-9);
    EXPECT_NEAR(h["scaleX"].get<double>(), scale, 1e-9);
    EXPECT_NEAR(h["x"].get<double>(), x, 1e-9);
    EXPECT_NEAR(h["y"].get<double>(), y, 1e-9);
  }
  json debugLines() { return d.state()["debugLines"]; }
  // Scrolls the strip with the wheel until the tile can be pressed.
  void bringTile(int id) {
    std::string tile = "book/imageTiles/strip/item" + std::to_string(id);
    for (int turns = 0; turns < 40 && !d.find(tile)["reachable"].get<bool>(); ++turns) {
      d.send("wheel 1040 530 -1");
    }
    ASSERT_TRUE(d.find(tile)["reachable"].get<bool>()) << tile;
  }
  DriverSession d;
};

TEST(BookViewer, StartsOnTheIntroductionInTheNormalViewWithoutAnEffect) {
  Book b;
  EXPECT_EQ(b.caption(), kIntro);
  EXPECT_EQ(b.source(), "u2all/1.movie");
  b.expectView(2.8, 400, 250);
  EXPECT_EQ(b.effect(), "");
  EXPECT_TRUE(b.debugLines().empty());
  // One tile per entry, named by position, the first at the right end of the strip.
  EXPECT_TRUE(b.d.exists("book/imageTiles/strip/item30"));
  EXPECT_FALSE(b.d.exists("book/imageTiles/strip/item31"));
  EXPECT_GT(b.d.find("book/imageTiles/strip/item0")["x"].get<double>(),
            b.d.find("book/imageTiles/strip/item1")["x"].get<double>());
  EXPECT_EQ(b.d.text("book/imageTiles/strip/item2/caption"), " ص 21");
}

TEST(BookViewer, NextAndPreviousWrapAroundWithTheListsCaptions) {
  Book b({"transitionOn=false"});
  struct Step {
    const char* button;
    std::string caption, source;
  };
  const Step steps[] = {
      {"prev_btn", "ص 49", "u2all/31.movie"},  // previous on the first page: the last
      {"next_btn", kIntro, "u2all/1.movie"},   // next on the last: the first
      {"next_btn", "ص 20", "u2all/2.movie"},
      {"next_btn", " ص 21", "u2all/3.movie"},  // its leading space kept
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.button) + " to " + s.caption);
    b.d.click("book/" + std::string(s.button));
    EXPECT_EQ(b.caption(), s.caption);
    EXPECT_EQ(b.source(), s.source);
  }
  for (const char* button : {"book/next_btn", "book/prev_btn"}) {
    SCOPED_TRACE(button);
    for (int i = 0; i < 31; ++i) b.d.click(button);
    EXPECT_EQ(b.caption(), " ص 21");
    EXPECT_EQ(b.source(), "u2all/3.movie");
  }
}

TEST(BookViewer, ATileShowsItsPageWithoutAnEffectAndNextThenHasOne) {
  Book b;
  b.bringTile(9);
  b.d.click("book/imageTiles/strip/item9");
  EXPECT_EQ(b.caption(), "ص 28");
  EXPECT_EQ(b.source(), "u2all/10.movie");
  EXPECT_EQ(b.effect(), "");
  EXPECT_EQ(b.d.find("book/imageTiles/strip/item9/mark")["visible"], true);
  EXPECT_EQ(b.d.find("book/imageTiles/strip/item0/mark")["visible"], false);
  b.d.click("book/next_btn");
  EXPECT_EQ(b.caption(), "ص 29");
  EXPECT_EQ(b.effect(), "Fade");
  b.d.wait(300);
  EXPECT_EQ(b.effect(), "");
}

// However the page turns, its tile is the one marked and it shows whole in the strip: a pupil
// who turned far with next, previous or the keys still sees where they are in the book.
TEST(BookViewer, TheStripMarksAndShowsTheTileOfThePageShownAfterEveryTurn) {
  Book b({"transitionOn=false"});
  const std::string strip = "book/imageTiles/strip/item";
  auto expectFollows = [&](int id) {
    SCOPED_TRACE("tile " + std::to_string(id));
    for (int i = 0; i < 31; ++i) {
      EXPECT_EQ(b.d.find(strip + std::to_string(i) + "/mark")["visible"], i == id) << i;
    }
    json tile = b.d.find(strip + std::to_string(id));
    EXPECT_TRUE(tile["reachable"].get<bool>());
    json area = b.d.find("book/tilesArea");
    double left = area["bounds"][0], right = left + area["bounds"][2].get<double>();
    EXPECT_GE(tile["bounds"][0].get<double>(), left);
    EXPECT_LE(tile["bounds"][0].get<double>() + tile["bounds"][2].get<double>(), right);
  };
  expectFollows(0);
  struct Turn {
    const char* command;
    int id;
  };
  const Turn turns[] = {
      {"click book/prev_btn", 30},  // the wrap to the far end of the strip
      {"click book/next_btn", 0},   // and back
      {"key Left", 1},
      {"key PageUp", 0},
      {"key Right", 30},
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.command);
    b.d.send(t.command);
    expectFollows(t.id);
  }
  for (int i = 0; i < 6; ++i) b.d.send("click book/next_btn");  // past the strip's window
  expectFollows(5);
  // A tile clicked after the strip was scrolled away is marked as before.
  b.d.send("key End");
  b.d.click(strip + "30");
  expectFollows(30);
}

TEST(BookViewer, TheStripScrollsByWheelDragAndKeysAndLoadsThumbnailsAsTheyShow) {
  Book b;
  const std::string strip = "book/imageTiles/strip";
  EXPECT_TRUE(b.d.exists(strip + "/item0/thumb/shown"));
  EXPECT_FALSE(b.d.exists(strip + "/item30/thumb/shown")) << "drawn before it was near the view";
  b.d.send("key End");
  EXPECT_TRUE(b.d.find(strip + "/item30")["reachable"].get<bool>());
  EXPECT_TRUE(b.d.exists(strip + "/item30/thumb/shown"));
  b.d.send("key Home");
  EXPECT_TRUE(b.d.find(strip + "/item0")["reachable"].get<bool>());
  double x0 = b.d.find(strip)["x"];
  b.d.send("wheel 1040 530 -2");
  EXPECT_GT(b.d.find(strip)["x"].get<double>(), x0);
  // A drag across the tiles scrolls them and is no click on the tile it started on.
  double x1 = b.d.find(strip)["x"];
  b.d.send("down 900 530");
  b.d.send("move 980 530");
  b.d.send("move 1100 530");
  b.d.send("up 1100 530");
  EXPECT_NEAR(b.d.find(strip)["x"].get<double>(), x1 + 200, 1e-6);
  EXPECT_EQ(b.caption(), kIntro);
}

TEST(BookViewer, ZoomStepsTestBeforeTheStepAndNeverMoveThePage) {
  struct Case {
    std::vector<const char*> presses;
    std::vector<double> scales;  // after each press
  };
  const Case cases[] = {
      {{"zoomin", "zoomin", "zoomin", "zoomin", "zoomin", "zoomin"},
       {3.3, 3.8, 4.3, 4.8, 5.3, 5.3}},
      {{"zoomout2", "zoomout2", "zoomout2", "zoomout2"}, {2.3, 1.8, 1.3, 1.3}},
  };
  Book b;
  for (const Case& c : cases) {
    b.d.send("press book/normals");
    b.d.send("release book/normals");
    for (size_t i = 0; i < c.presses.size(); ++i) {
      SCOPED_TRACE(std::string(c.presses[i]) + " #" + std::to_string(i + 1));
      b.d.click("book/" + std::string(c.presses[i]));
      b.expectView(c.scales[i], 400, 250);
    }
  }
  // From the top of the ladder down to its foot in eight steps.
  for (int i = 0; i < 5; ++i) b.d.click("book/zoomin");
  for (int i = 0; i < 8; ++i) b.d.click("book/zoomout2");
  b.expectView(1.3, 400, 250);
}

TEST(BookViewer, NormalViewActsOnThePressAndRestoresScaleAndPlace) {
  Book b;
  b.d.click("book/zoomin");
  b.d.click("book/zoomin");
  b.d.send("down 400 300");
  b.d.send("move 300 400");
  b.d.send("up 300 400");
  b.expectView(3.8, 300, 350);
  b.d.send("press book/normals");
  b.expectView(2.8, 400, 250);  // before any release
  b.d.send("release book/normals");
}

TEST(BookViewer, ThePageIsHeldUnderTheHandAndPutDownInsideItsBox) {
  Book b;
  b.d.send("down 400 300");
  EXPECT_EQ(b.d.state()["pointer"], "hand");
  b.d.send("move 750 100");
  b.expectView(2.8, 750, 50);  // while held it goes anywhere
  b.d.send("up 750 100");
  EXPECT_EQ(b.d.state()["pointer"], "auto");
  b.expectView(2.8, 700, 100);
  // A press and release without movement leaves it where it was.
  b.d.send("down 600 200");
  b.d.send("up 600 200");
  b.expectView(2.8, 700, 100);
  // A release off the page, over the controls, still puts it down.
  b.d.send("down 600 200");
  b.d.send("move 1000 780");
  b.d.send("up 1000 780");
  EXPECT_EQ(b.d.state()["pointer"], "auto");
  b.expectView(2.8, 700, 600);
  b.d.send("move 900 700");
  b.expectView(2.8, 700, 600);
}

// A press on the page ends on the page whatever the other hand does meanwhile: the mouse and the
// first finger each own their press. Once both are up the page follows nothing.
TEST(BookViewer, APageHeldByOneHandIsPutDownWhateverTheOtherPresses) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"mouse on the page, a finger off it",
       {"down 400 300", "finger down 1 1000 700", "finger up 1 1000 700", "up 1000 700"}},
      {"mouse on the page, a finger off it, mouse up first",
       {"down 400 300", "finger down 1 1000 700", "up 1000 700", "finger up 1 1000 700"}},
      {"a finger on the page, the mouse off it",
       {"finger down 1 400 300", "down 1000 700", "up 1000 700", "finger up 1 1000 700"}},
      {"a finger on the page, the mouse off it, finger up first",
       {"finger down 1 400 300", "down 1000 700", "finger up 1 1000 700", "up 1000 700"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Book b;
    for (const std::string& step : c.steps) b.d.send(step);
    EXPECT_EQ(b.d.state()["pointer"], "auto");
    json before = b.holder();
    EXPECT_LE(before["x"].get<double>(), 700);
    b.d.send("move 60 60");
    b.d.send("finger move 1 60 60");
    b.expectView(2.8, before["x"].get<double>(), before["y"].get<double>());
  }
}

// The normal view and a page change each end a drag: the page no longer follows the pointer.
TEST(BookViewer, NormalViewAndAPageChangeEndTheDrag) {
  for (const char* ending : {"press book/normals", "key Left"}) {
    SCOPED_TRACE(ending);
    Book b({"transitionOn=false"});
    b.d.send("finger down 1 400 300");
    b.d.send("finger move 1 450 320");
    b.d.send(ending);
    EXPECT_EQ(b.d.state()["pointer"], "auto");
    json at = b.holder();
    b.d.send("finger move 1 60 60");
    b.d.send("finger up 1 60 60");
    b.expectView(2.8, at["x"].get<double>(), at["y"].get<double>());
  }
}

TEST(BookViewer, EveryEffectNameRunsItsEffectForAQuarterSecond) {
  for (const char* name : {"Blinds", "Fade", "Fly", "Iris", "Photo", "PixelDissolve", "Rotate",
                           "Squeeze", "Wipe", "Zoom"}) {
    SCOPED_TRACE(name);
    Book b({std::string("transitionType=") + name});
    b.d.click("book/prev_btn");
    EXPECT_EQ(b.effect(), name);
    EXPECT_EQ(b.caption(), "ص 49");
    b.d.wait(200);
    EXPECT_EQ(b.effect(), name);
    b.d.wait(60);
    EXPECT_EQ(b.effect(), "");
    EXPECT_TRUE(b.debugLines().empty());
  }
}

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
    EXPECT_EQ(b.effect(), c.effects ? "Fade" : "");
    EXPECT_EQ(b.caption(), "ص 20");
    json lines = b.debugLines();
    ASSERT_EQ(lines.size(), c.line ? 1u : 0u);
    if (c.line) {
      EXPECT_THAT(lines[0].get<std::string>(), ::testing::HasSubstr("\"maybe\""));
    }
  }
}

// A caption of any length stays inside its pill and its tile, cut short with an ellipsis.
TEST(BookViewer, ALongCaptionIsCutToItsPill) {
  std::string label(100000, 'W');
  Book b({"hardcodedXML=<photos><image title='" + label + "'>1.movie</image></photos>"});
  for (const std::string& shown : {b.caption(), b.d.text("book/imageTiles/strip/item0/caption")}) {
    EXPECT_LT(shown.size(), 100u);
    EXPECT_THAT(shown, ::testing::StartsWith("WWW"));
    EXPECT_THAT(shown, ::testing::EndsWith("\u2026"));
  }
}

TEST(BookViewer, WithTransitionsOffPagesTurnWithNoEffectAndNoLine) {
  Book b({"transitionOn=false", "transitionType=nonsense"});
  b.d.click("book/next_btn");
  b.d.click("book/prev_btn");
  EXPECT_EQ(b.caption(), kIntro);
  EXPECT_EQ(b.effect(), "");
  EXPECT_TRUE(b.debugLines().empty());
}

TEST(BookViewer, RandomDrawsTheEndsOfTheTableHalfAsOftenAsTheRest) {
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
    double expected = (name == "Blinds" || name == "Zoom") ? turns / 18.0 : turns / 9.0;
    EXPECT_NEAR(count, expected, 4 * std::sqrt(expected));
  }
}

TEST(BookViewer, ABrokenPageListIsReportedAndTheScreenSaysSo) {
  struct Case {
    const char* list;
    const char* fault;
  };
  const Case cases[] = {
      {"<photos><image title='x'>1.movie</image>", "page list is not XML"},
      {"<photos></photos>", "page list has no entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Book b({std::string("hardcodedXML=") + c.list});
    json lines = b.debugLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0].get<std::string>(), ::testing::HasSubstr(c.fault));
    json message = b.d.find("book/pageArea/listError");
    EXPECT_EQ(message["visible"], true);
    EXPECT_EQ(message["onStage"], true);
    EXPECT_EQ(b.caption(), "");  // not the layout's stand-in beside the message
    b.d.click("book/next_btn");
    b.d.click("book/prev_btn");
    b.d.click("book/zoomin");
    b.expectView(3.3, 400, 250);
  }
}

TEST(BookViewer, AMissingPageShowsAPlaceholderNamingItAndTheRestGoesOn) {
  AppDirCopy app({{"u2all/2.movie", fixtureText("book/page.movie")}}, {"u2all/3.movie"});
  Book b({"transitionOn=false"}, {"--app-dir", app.dir()});
  b.d.click("book/next_btn");
  b.d.advance(1);
  EXPECT_EQ(b.source(), "u2all/2.movie");
  EXPECT_TRUE(b.d.exists(kShown + "/*/heading"));
  b.d.click("book/next_btn");
  b.d.advance(2);
  EXPECT_EQ(b.source(), "u2all/3.movie");
  EXPECT_EQ(b.d.find(kShown)["source"], "book/missing_page.movie");
  EXPECT_EQ(b.d.text(kShown + "/**/pageName"), " ص 21");
  EXPECT_EQ(b.caption(), " ص 21");
  // A page seen before comes back from the pages already loaded.
  b.d.click("book/prev_btn");
  EXPECT_EQ(b.source(), "u2all/2.movie");
  EXPECT_TRUE(b.d.exists(kShown + "/*/heading"));
}

TEST(BookViewer, AnEntryNamingAFileOutsideThePageFolderShowsThePlaceholder) {
  Book b({"hardcodedXML=<photos><image title='a'>../unit.movie</image></photos>"});
  b.d.advance(1);
  EXPECT_EQ(b.source(), "u2all/../unit.movie");
  EXPECT_EQ(b.d.find(kShown)["source"], "book/missing_page.movie");
  EXPECT_EQ(b.d.text(kShown + "/**/pageName"), "a");
  EXPECT_FALSE(b.d.exists(kShown + "/@UnitMain"));
}

// The textbook as its own first page, and a page that is the textbook's screen listing itself:
// a page is only drawn, so each is refused with the reason in a debug line, and nothing grows.
TEST(BookViewer, ATextbookInsideItsOwnPageIsRefusedAndNothingGrows) {
  const std::string selfListing =
      "<movie width=\"600\" height=\"850\" fps=\"24\" root=\"Self\">"
      "<include file=\"book/main.xml\"/><clip name=\"Self\" extends=\"BookMain\">"
      "<setting name=\"hardcodedXML\"><![CDATA[<photos><image title=\"x\">1.movie</image>"
      "</photos>]]></setting></clip></movie>";
  for (const std::string& page : {distText(kMovie), selfListing}) {
    AppDirCopy app({{"u2all/1.movie", page}, {"u2all/book/main.xml", distText("book/main.xml")}});
    Book b({}, {"--app-dir", app.dir()});
    b.d.advance(24);
    EXPECT_EQ(b.d.find(kShown)["source"], "book/missing_page.movie");
    EXPECT_FALSE(b.d.exists("book/**/@BookMain"));
    json lines = b.debugLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0].get<std::string>(), ::testing::StartsWith("page u2all/"));
    EXPECT_THAT(lines[0].get<std::string>(),
                ::testing::HasSubstr("in a movie that is drawn, never played (a page)"));
  }
}

TEST(BookViewer, KeysTurnAndZoomLikeTheButtons) {
  Book b({"transitionOn=false"});
  struct Step {
    const char* key;
    std::string caption;
    double scale;
  };
  const Step steps[] = {{"Left", "ص 20", 2.8},  {"PageDown", " ص 21", 2.8},
                        {"Right", "ص 20", 2.8}, {"PageUp", kIntro, 2.8},
                        {"+", kIntro, 3.3},     {"Keypad +", kIntro, 3.8},
                        {"-", kIntro, 3.3},     {"0", kIntro, 2.8}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    b.d.send(std::string("key ") + s.key);
    EXPECT_EQ(b.caption(), s.caption);
    b.expectView(s.scale, 400, 250);
  }
}

TEST(BookViewer, SwipesTurnPinchesStepAndADoubleTapGivesTheNormalView) {
  Book b;
  auto fingers = [&](std::vector<std::string> lines) {
    for (auto& l : lines) b.d.send("finger " + l);
  };
  // Two fingers moving left to right: next, with the effect.
  fingers({"down 1 300 300", "down 2 300 400", "move 1 450 300", "move 2 450 400", "up 1 450 300",
           "up 2 450 400"});
  EXPECT_EQ(b.caption(), "ص 20");
  EXPECT_EQ(b.effect(), "Fade");
  // One finger starting off the page, right to left: previous.
  fingers({"down 3 760 700", "move 3 650 700", "up 3 640 700"});
  EXPECT_EQ(b.caption(), kIntro);
  // One finger on the page drags it and turns nothing.
  fingers({"down 4 400 300", "move 4 500 300", "up 4 500 300"});
  EXPECT_EQ(b.caption(), kIntro);
  b.expectView(2.8, 500, 250);
  // Spreading two fingers is one step in, however far they spread.
  fingers({"down 5 350 300", "down 6 450 300", "move 5 100 300", "move 6 700 300", "up 5 100 300",
           "up 6 700 300"});
  b.expectView(3.3, 500, 250);
  fingers({"down 7 100 300", "down 8 700 300", "move 7 350 300", "move 8 450 300", "up 7 350 300",
           "up 8 450 300"});
  b.expectView(2.8, 500, 250);
  fingers({"down 9 60 700", "up 9 60 700", "down 10 62 702", "up 10 62 702"});
  b.expectView(2.8, 400, 250);
}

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
