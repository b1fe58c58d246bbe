// The textbook's pages as a pupil turns them: next and previous with wrap-around, the tiles and
// their strip, the captions, and pages or lists that are broken or missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/book_session.h"
#include "tests/file_text.h"

namespace {

using namespace book_testing;
using testing_support::AppDirCopy;
using testing_support::distText;
using testing_support::fixtureText;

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

TEST(BookViewer, ABrokenPageListIsReportedAndTheScreenSaysSo) {
  struct Case {
    const char* list;
    const char* fault;
  };
  const Case cases[] = {
      {"<photos><image title='x'>1.movie</image>", "page list is not XML"},
      {"<photos></photos>", "page list has no entries"},
      // A second list after the first once lost its pages without a word.
      {"<photos><image title='x'>1.movie</image></photos><photos/>",
       "page list is not XML: line 1: malformed XML: a second element outside the root element"},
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

}  // namespace
