// Images made ahead of their frame: the screens the pupil is likely to go to next are drawn while
// the window is idle and taken when they come, pixel for pixel as if drawn then; a new screen's
// images made beside the window's loop never leave a frame half drawn.
#include <gtest/gtest.h>

#include <thread>

#include "app/unit_behaviours.h"
#include "app/unit_files.h"
#include "stage/core/app_folder.h"
#include "stage/player.h"
#include "stage/render/compositor.h"
#include "stage/render/next_screens.h"
#include "stage/text/text_engine.h"
#include "tests/render_outputs.h"

namespace {

using stage::Compositor;

// The unit on one output, pressed where its controls stand.
struct Unit {
  std::unique_ptr<stage::TextEngine> text;
  stage::AppFolder files{DIST_DIR};
  stage::BehaviourRegistry registry;
  std::unique_ptr<stage::Player> player;
  std::unique_ptr<testing_support::RenderOutput> output;
  std::unique_ptr<Compositor> compositor;
  stage::Viewport view = stage::letterbox(1280, 800, 1280, 800);

  Unit() {
    auto opened = stage::TextEngine::open(DIST_DIR);
    if (!opened) return;
    text = std::move(*opened);
    unit::registerBehaviours(registry);
    player = std::make_unique<stage::Player>(files, registry, stage::Services{.text = text.get()});
    if (!player->open(unit::kUnitMovie)) return;
    output = testing_support::makeRenderOutput("cairo", 1280, 800);
    if (output) compositor = std::make_unique<Compositor>(output->backend(), *text);
  }
  ~Unit() { compositor.reset(); }
  bool ok() const { return compositor != nullptr; }
  stage::Stage& stage() { return player->stage(); }

  void press(const std::string& name) {
    stage::Node* control = stage::findDescendant(*stage().root(), name);
    ASSERT_TRUE(control) << name;
    stage::Point at = control->stageBounds().centre();
    stage().pointerDown(at);
    stage().pointerUp(at);
    stage().flushTrash();
  }
  void drawNext() {
    std::vector<stage::NextLeaf> next = stage::nextScreenLeaves(stage(), player->movie(), 600);
    std::vector<Compositor::AheadLeaf> leaves;
    for (const stage::NextLeaf& l : next) leaves.push_back({l.leaf.get(), l.toStage});
    compositor->rasterizeNext(leaves, view);
  }
  // What drawNext() planned, made a batch at a time as on the window's idle turns.
  void finishAhead() {
    while (compositor->continueAhead()) std::this_thread::yield();
  }
  // The images compose() needs, made beside the caller, as the window waits for them.
  void awaitImages() {
    for (int turn = 0; compositor->awaitsImages(stage(), view); ++turn) {
      ASSERT_LT(turn, 100000);
      std::this_thread::yield();
    }
  }
  uint64_t rasterizations() const { return compositor->cache().rasterizations(); }
  std::vector<uint32_t> pixels() {
    std::vector<uint32_t> out;
    for (int y = 0; y < 800; y += 2) {
      for (int x = 0; x < 1280; x += 2) out.push_back(output->pixel(x, y));
    }
    return out;
  }
};

TEST(ImagesAhead, TheNextScreensAreDrawnWhileIdleAndTakenWhenTheyCome) {
  Unit ahead, plain;
  ASSERT_TRUE(ahead.ok() && plain.ok());
  ahead.compositor->compose(ahead.stage(), ahead.view, 0);
  plain.compositor->compose(plain.stage(), plain.view, 0);
  std::vector<stage::NextLeaf> next =
      stage::nextScreenLeaves(ahead.stage(), ahead.player->movie(), 600);
  EXPECT_GT(next.size(), 10u) << "the section screens' leaves, from the home screen";

  ahead.drawNext();
  ahead.finishAhead();
  uint64_t before = ahead.rasterizations();
  EXPECT_GT(before, plain.rasterizations());
  EXPECT_GT(ahead.compositor->cache().pixelsKept(), 0u);
  EXPECT_LE(ahead.compositor->cache().pixelsKept() * 4, stage::LeafCache::kKeptBytes);

  // Drawn again from the same screen: nothing more is made.
  ahead.drawNext();
  ahead.finishAhead();
  EXPECT_EQ(ahead.rasterizations(), before);

  uint64_t plainBefore = plain.rasterizations();
  for (Unit* u : {&ahead, &plain}) {
    u->press("button_1");
    u->compositor->compose(u->stage(), u->view, 40);
  }
  uint64_t made = ahead.rasterizations() - before;
  EXPECT_LT(made * 2, plain.rasterizations() - plainBefore)
      << "most of the section's images were made ahead";
  EXPECT_EQ(ahead.pixels(), plain.pixels()) << "an image made ahead shows what it would then";
}

// The screens ahead are drawn a batch at a time, and a frame that needs no new image (a hover, a
// drag) is drawn while a batch runs: none waits for images it does not show.
TEST(ImagesAhead, AFrameThatNeedsNoNewImageIsDrawnWhileTheScreensAheadAreMade) {
  Unit u;
  ASSERT_TRUE(u.ok());
  u.compositor->compose(u.stage(), u.view, 0);
  u.drawNext();
  u.stage().root()->setPosition(1, 0);
  EXPECT_FALSE(u.compositor->awaitsImages(u.stage(), u.view));
  EXPECT_FALSE(u.compositor->compose(u.stage(), u.view, 20).empty());

  while (u.compositor->busy()) std::this_thread::yield();
  size_t first = u.compositor->cache().pixelsKept();
  EXPECT_GT(first, 0u);
  u.finishAhead();
  EXPECT_GT(u.compositor->cache().pixelsKept(), first) << "more came in later batches";
}

TEST(ImagesAhead, ANewScreensImagesMadeBesideTheLoopLeaveNoFrameHalfDrawn) {
  Unit beside, plain;
  ASSERT_TRUE(beside.ok() && plain.ok());
  for (Unit* u : {&beside, &plain}) u->compositor->compose(u->stage(), u->view, 0);

  // Composed at once after the batch started: the frame waits for every image.
  beside.press("button_2");
  beside.compositor->awaitsImages(beside.stage(), beside.view);
  beside.compositor->compose(beside.stage(), beside.view, 40);
  plain.press("button_2");
  plain.compositor->compose(plain.stage(), plain.view, 40);
  EXPECT_EQ(beside.pixels(), plain.pixels());

  // Waited for as the window does, and the screen left again while its images were made.
  for (Unit* u : {&beside, &plain}) u->press("button_8");
  beside.compositor->awaitsImages(beside.stage(), beside.view);
  for (Unit* u : {&beside, &plain}) u->press("button_3");
  beside.awaitImages();
  uint64_t made = beside.rasterizations();
  beside.compositor->compose(beside.stage(), beside.view, 80);
  EXPECT_EQ(beside.rasterizations(), made) << "the frame found its images made";
  plain.compositor->compose(plain.stage(), plain.view, 80);
  EXPECT_EQ(beside.pixels(), plain.pixels());
}

}  // namespace
