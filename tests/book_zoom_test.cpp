// The textbook's page looked at closely: zoom steps, the normal view, the page dragged by one hand
// or held by two, and the same by keys and touch.
#include <gtest/gtest.h>

#include "tests/book_session.h"

namespace {

using namespace book_testing;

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

}  // namespace
