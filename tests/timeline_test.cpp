// The clip rules: frames, labels, actions, placements made afresh and destroyed with their span.
#include <gtest/gtest.h>

#include "stage/display/button.h"
#include "stage/display/clip.h"
#include "stage/display/loader.h"
#include "stage/display/shape.h"
#include "stage/driver/paths.h"
#include "stage/player.h"
#include "stage/movie/memory_files.h"

namespace {

using stage::Clip;

// Counts how often each made clip ran its first frame, and records the order of events.
struct Probe {
  // One "name:frame" entry for each action run, in the order they ran, such as "kid:1".
  std::vector<std::string> events;
};

// Puts an action on each frame of its clip, from 1 to totalFrames() inclusive. The actions hold
// this object's pointer, so it has to outlive them.
class Recorder : public stage::Behaviour {
 public:
  // Static because the registry makes the behaviours and a test has no chance to hand them its own
  // probe. While it is null, nothing is recorded.
  static inline Probe* probe = nullptr;
  explicit Recorder(Clip& self) : self_(self) {
    for (int f = 1; f <= self.totalFrames(); ++f) {
      self.setFrameAction(f, [this, f] {
        // The name is read when the action runs, which tells apart the several placements of the
        // one Child symbol.
        if (probe) probe->events.push_back(self_.name() + ":" + std::to_string(f));
      });
    }
  }

 private:
  Clip& self_;
};

// Frames 2, 3, 5 and 6 get no action, so a clip playing from 2 runs on to 4. The lambdas refer to
// the clip itself, not to the constructor's parameter, and stay valid after it returns.
class Stopper : public stage::Behaviour {
 public:
  explicit Stopper(Clip& self) {
    self.setFrameAction(1, [&self] { self.stop(); });
    self.setFrameAction(4, [&self] { self.stop(); });
  }
};

// The spans are chosen for the tests: kid is missing on frames 1, 5 and 6, so it can be entered
// and left from either side, while tweened has its keys at both ends of its span.
const char* kMovie = R"(<movie width="800" height="600" fps="24" root="Root">
  <clip name="Child" frames="3" class="Recorder"/>
  <clip name="Root" frames="6" class="Stopper">
    <label name="start" frame="1"/>
    <label name="mid" frame="4"/>
    <place symbol="Child" name="kid" frames="2-4"/>
    <place symbol="Child" name="always"/>
    <place symbol="Child" name="tweened" frames="1-5">
      <key frame="1" x="0" alpha="0"/>
      <key frame="5" x="100" alpha="1"/>
    </place>
  </clip>
</movie>)";

class TimelineTest : public ::testing::Test {
 protected:
  // The probe, the file and both behaviours must be in place before open(), which already builds
  // the root and runs its first frame. A fatal failure here keeps the test body from running, so
  // root() may dereference without a check.
  void SetUp() override {
    Recorder::probe = &probe;
    files.put("m.movie", kMovie);
    registry.add<Recorder>("Recorder");
    registry.add<Stopper>("Stopper");
    player = std::make_unique<stage::Player>(files, registry, stage::Services{});
    auto s = player->open("m.movie");
    ASSERT_TRUE(s) << s.error().describe();
  }
  // The probe is a member of this fixture, so the static pointer must not outlive the test.
  void TearDown() override { Recorder::probe = nullptr; }
  Clip& root() { return *dynamic_cast<Clip*>(player->stage().root()); }
  stage::Node* find(const std::string& p) { return stage::findPath(root(), p); }

  // Members are destroyed in reverse order: the player and its clips go first, then the registry,
  // the files and the probe.
  Probe probe;
  stage::MemoryFiles files;
  stage::BehaviourRegistry registry;
  std::unique_ptr<stage::Player> player;
};

TEST_F(TimelineTest, StartsOnFrameOneAndStopsWhereTheActionSays) {
  // Opening has already run frame 1 and its stop, so the five advances below change nothing.
  EXPECT_EQ(root().currentFrame(), 1);
  EXPECT_FALSE(root().playing());
  player->stage().advanceFrames(5);
  EXPECT_EQ(root().currentFrame(), 1);
}

TEST_F(TimelineTest, PlacementMadeAfreshWhenEnteredFromOutsideItsSpan) {
  EXPECT_EQ(find("kid"), nullptr);
  ASSERT_TRUE(root().stopAt(2));
  auto* kid = dynamic_cast<Clip*>(find("kid"));
  ASSERT_NE(kid, nullptr);
  EXPECT_EQ(kid->currentFrame(), 1);
  player->stage().advanceFrames(1);
  // The root is stopped on frame 2, yet its child moves on: each clip's playing state is its own.
  EXPECT_EQ(kid->currentFrame(), 2);
  // Moving within the span keeps the same child with its state.
  root().stopAt(3);
  EXPECT_EQ(find("kid"), kid);
  EXPECT_EQ(kid->currentFrame(), 2);
  // Leaving the span destroys it; entering again makes a new one on its frame 1.
  root().stopAt(6);
  // From here the pointer kid dangles, so the child is looked up again. The new one is known by
  // its frame, 1 where the old one stood on 2; comparing addresses would prove nothing, as memory
  // may be reused.
  EXPECT_EQ(find("kid"), nullptr);
  root().stopAt("mid");
  auto* again = dynamic_cast<Clip*>(find("kid"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->currentFrame(), 1);
}

TEST_F(TimelineTest, ChildFirstFrameRunsBeforeTheParentActionSeesIt) {
  // Opening the movie has already recorded events; without clearing them the front entry would not
  // be the new child's.
  probe.events.clear();
  root().stopAt(2);
  ASSERT_FALSE(probe.events.empty());
  EXPECT_EQ(probe.events.front(), "kid:1");
}

// Stepping past either end stays there: 6 does not go on to 1, nor 1 back to 6.
TEST_F(TimelineTest, NextAndPreviousStopAndDoNotWrap) {
  root().stopAt(6);
  root().nextFrame();
  EXPECT_EQ(root().currentFrame(), 6);
  root().stopAt(1);
  root().prevFrame();
  EXPECT_EQ(root().currentFrame(), 1);
  root().nextFrame();
  EXPECT_EQ(root().currentFrame(), 2);
  EXPECT_FALSE(root().playing());
}

TEST_F(TimelineTest, PlayingRunsOnUntilAFrameThatStops) {
  root().playFrom(2);
  // Two advances lead from 2 to 4, where the action stops the clip; the other three have no
  // effect. An unknown label then returns false and leaves the frame as it was.
  player->stage().advanceFrames(5);
  EXPECT_EQ(root().currentFrame(), 4);  // frame 4 stops
  EXPECT_FALSE(root().playFrom("nowhere"));
  EXPECT_EQ(root().currentFrame(), 4);
}

// Between the keys at 1 and 5 lie four steps of 25, so frame 3 gives x = 50 and alpha = 2/4.
// Frames 1, 3 and 5 all lie in the placement's span, so t stays valid throughout.
TEST_F(TimelineTest, KeyframesTweenLinearly) {
  auto* t = find("tweened");
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->x(), 0);
  root().stopAt(3);
  EXPECT_DOUBLE_EQ(t->x(), 50);
  EXPECT_DOUBLE_EQ(t->alpha(), 0.5);
  root().stopAt(5);
  EXPECT_DOUBLE_EQ(t->x(), 100);
}

// Paths start below the root and leave its name out. All the children are Child placements, so "*"
// and "@Child" both give the first one, while "#1" counts from zero and gives the second. A path
// whose last part fails gives null, not the part that matched.
TEST_F(TimelineTest, PathsNameObjectsAndMatchWildcards) {
  root().stopAt(2);
  EXPECT_EQ(stage::pathOf(*find("kid")), "kid");
  EXPECT_EQ(find("**/kid"), find("kid"));
  EXPECT_EQ(find("*"), root().children().front().get());
  EXPECT_EQ(find("@Child"), root().children().front().get());
  EXPECT_EQ(find("#1"), root().children()[1].get());
  EXPECT_EQ(find("kid/nothing"), nullptr);
}

}  // namespace

namespace {

// Actions are kept by key: arming "next" again leaves one action, so a press counts 1, not 2,
// while "other" runs on that same press.
TEST(Button, ArmingTwiceWithTheSameActionKeepsOneActionPerPress) {
  stage::Stage st({800, 600, 24}, stage::Services{});
  auto root = std::make_unique<stage::Node>(st);
  auto button = std::make_unique<stage::Button>(st);
  auto up = std::make_unique<stage::Node>(st);
  auto box = std::make_shared<stage::ShapeData>();
  box->bounds = {0, 0, 100, 40};
  up->addChild(std::make_unique<stage::Shape>(st, box));
  button->setStates(std::move(up), std::make_unique<stage::Node>(st),
                    std::make_unique<stage::Node>(st), nullptr);
  // The root owns the button from here on; b stays valid when the root moves into the stage, since
  // only the owning pointer moves.
  auto* b = static_cast<stage::Button*>(root->addChild(std::move(button)));
  st.setRoot(std::move(root));
  int presses = 0, others = 0;
  b->arm("next", [&] { ++presses; });
  b->arm("next", [&] { ++presses; });
  b->arm("other", [&] { ++others; });
  st.pointerDown({50, 20});
  st.pointerUp({50, 20});
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(others, 1);
  // Moved far to the left, it is out of reach of any pointer on the stage.
  b->setX(-800);
  // The button now spans x from -800 to -700. Its old place is empty, and a press at -750, the
  // middle of the new one, lies off the stage and must not count.
  EXPECT_EQ(st.hitTest({50, 20}), nullptr);
  st.pointerDown({-750, 20});
  st.pointerUp({-750, 20});
  EXPECT_EQ(presses, 1);
}

// The message is checked as well as the failure, to tell a path refused for its form from a file
// that was merely not found.
TEST(Loader, RefusesAPathOutsideTheFolderAndStaysEmpty) {
  stage::Stage st({800, 600, 24}, stage::Services{});
  stage::Loader loader(st);
  auto s = loader.load("../book_u2_all.movie");
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().message.find("not a name inside"), std::string::npos);
  EXPECT_EQ(loader.state(), stage::LoadState::Failed);
  EXPECT_TRUE(loader.children().empty());
}

}  // namespace
