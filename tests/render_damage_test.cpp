// Only what changed is drawn again and shown: the compositor finds the output rectangles where a
// leaf appeared, went, moved, faded, changed or was clipped otherwise, that an effect reaches, or
// that a node marked itself; a frame drawn that way matches one drawn whole; the window without a
// GPU copies only those rectangles to its surface.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/unit_behaviours.h"
#include "app/unit_files.h"
#include "stage/core/app_folder.h"
#include "stage/display/effect.h"
#include "stage/display/shape.h"
#include "stage/player.h"
#include "stage/render/cairo_backend.h"
#include "stage/render/compositor.h"
#include "stage/render/damage.h"
#include "stage/text/text_engine.h"
#include "stage/window/surface_canvas.h"
#include "tests/text_engine_fixture.h"

namespace {

using stage::Damage;
using stage::Node;
using stage::Rect;

std::shared_ptr<const stage::ShapeData> square(stage::Color fill, double side = 50) {
  auto data = std::make_shared<stage::ShapeData>();
  stage::ShapePath p;
  p.ops = {{stage::PathOp::Move, 0, 0, 0, 0, 0, 0},
           {stage::PathOp::Line, 0, 0, 0, 0, side, 0},
           {stage::PathOp::Line, 0, 0, 0, 0, side, side},
           {stage::PathOp::Line, 0, 0, 0, 0, 0, side},
           {stage::PathOp::Close}};
  p.fill = fill;
  data->paths.push_back(p);
  data->bounds = {0, 0, side, side};
  return data;
}

// Whether every damaged rectangle lies within `r` and something is damaged.
bool within(const Damage& d, const Rect& r) {
  if (d.empty()) return false;
  for (const SDL_Rect& x : d.rects()) {
    if (x.x < r.x || x.y < r.y || x.x + x.w > r.x + r.w || x.y + x.h > r.y + r.h) return false;
  }
  return true;
}

bool covers(const Damage& d, const Rect& r) {
  Damage only;
  only.add(r, 100000, 100000);
  const SDL_Rect& want = only.rects().front();
  for (const SDL_Rect& x : d.rects()) {
    if (x.x <= want.x && x.y <= want.y && x.x + x.w >= want.x + want.w &&
        x.y + x.h >= want.y + want.h)
      return true;
  }
  return false;
}

TEST(DamageRegion, MergesNeighboursKeepsApartDistantOnesAndStaysOnTheOutput) {
  Damage d;
  d.add(Rect{10, 10, 20, 20}, 400, 300);
  d.add(Rect{32.5, 10, 10, 10}, 400, 300);  // a few pixels off: one copy
  d.add(Rect{200, 200, 10, 10}, 400, 300);
  d.add(Rect{390, 290, 50, 50}, 400, 300);  // half off the output
  d.add(Rect{-5, -5, 0, 10}, 400, 300);     // nothing
  ASSERT_EQ(d.rects().size(), 3u);
  EXPECT_TRUE(covers(d, {10, 10, 33, 20}));
  EXPECT_TRUE(covers(d, {200, 200, 10, 10}));
  EXPECT_TRUE(covers(d, {390, 290, 10, 10}));
  EXPECT_FALSE(d.intersects({100, 100, 50, 50}));
  EXPECT_EQ(d.area(), 33 * 20 + 100 + 100);

  Damage many;
  for (int i = 0; i <= int(Damage::kMaxRects); ++i)
    many.add(Rect{i * 40.0, i * 30.0, 5, 5}, 400, 300);
  ASSERT_EQ(many.rects().size(), 1u) << "too many rectangles become their bounding box";
  EXPECT_TRUE(covers(many, {0, 0, 325, 245}));
}

// Two squares apart on a 400x300 stage, composed with Cairo at twice the size.
class RenderDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    text = testing_support::appTextEngine();
    stage = std::make_unique<stage::Stage>(stage::StageConfig{400, 300, 24}, stage::Services{});
    auto root = std::make_unique<Node>(*stage);
    left = root->addChild(std::make_unique<stage::Shape>(*stage, square({200, 30, 30, 255})));
    left->setPosition(20, 20);
    right = root->addChild(std::make_unique<stage::Shape>(*stage, square({30, 30, 200, 255})));
    right->setPosition(300, 200);
    stage->setRoot(std::move(root));
    compositor = std::make_unique<stage::Compositor>(backend, *text);
  }
  void TearDown() override { compositor.reset(); }

  // As the window composes, with `asTheWindow`: the images the frame needs awaited first.
  const Damage& compose() {
    if (asTheWindow) {
      while (compositor->awaitsImages(*stage, view)) {
      }
    }
    return compositor->compose(*stage, view, ++now);
  }
  // The frame drawn piecemeal must be the frame drawn whole.
  void expectSameAsDrawnWhole() {
    stage::CairoBackend whole;
    {
      stage::Compositor fresh(whole, *text);
      fresh.compose(*stage, view, now);
    }
    cairo_surface_t* a = backend.frame();
    cairo_surface_t* b = whole.frame();
    int stride = cairo_image_surface_get_stride(a);
    int differing = 0;
    for (int y = 0; y < 600; ++y) {
      auto* ra = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + y * stride);
      auto* rb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + y * stride);
      for (int x = 0; x < 800; ++x) differing += (ra[x] & 0xffffff) != (rb[x] & 0xffffff);
    }
    EXPECT_EQ(differing, 0);
  }

  stage::Viewport view = stage::letterbox(400, 300, 800, 600);
  std::unique_ptr<stage::TextEngine> text;
  std::unique_ptr<stage::Stage> stage;
  stage::CairoBackend backend;
  std::unique_ptr<stage::Compositor> compositor;
  Node* left = nullptr;
  Node* right = nullptr;
  double now = 0;
  bool asTheWindow = false;
};

TEST_F(RenderDamage, EachChangeDamagesWhereTheLeafWasAndIs) {
  const Damage& first = compose();
  ASSERT_EQ(first.rects().size(), 1u);
  EXPECT_EQ(first.area(), 800 * 600) << "the first frame is drawn whole";
  EXPECT_TRUE(compose().empty()) << "nothing changed";

  // Output pixels: the stage at twice its size; the left square from (40, 40) to (140, 140).
  struct Case {
    const char* change;
    std::function<void()> apply;
    Rect area;  // covered by the damage, and all of it
  };
  const Case cases[] = {
      {"moved", [&] { left->setX(60); }, {40, 40, 180, 100}},
      {"faded", [&] { left->setAlpha(0.5); }, {120, 40, 100, 100}},
      {"hidden", [&] { left->setVisible(false); }, {120, 40, 100, 100}},
      {"shown", [&] { left->setVisible(true); }, {120, 40, 100, 100}},
      {"replaced",
       [&] {
         stage->root()->discardChild(left);
         left = stage->root()->insertChild(
             0, std::make_unique<stage::Shape>(*stage, square({30, 200, 30, 255})));
         left->setPosition(40, 20);
       },
       {80, 40, 140, 100}},
      // Now from (80, 40) to (180, 140).
      {"clipped",
       [&] {
         left->setClipRect(Rect{0, 0, 25, 50});
       },
       {80, 40, 100, 100}},
      {"clip moved",
       [&] {
         left->setClipRect(Rect{25, 0, 25, 50});
       },
       {80, 40, 100, 100}},
      {"unclipped", [&] { left->setClipRect(std::nullopt); }, {80, 40, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    const Damage& d = compose();
    EXPECT_TRUE(covers(d, c.area));
    EXPECT_TRUE(within(d, {c.area.x - 1, c.area.y - 1, c.area.w + 2, c.area.h + 2}));
    EXPECT_FALSE(d.intersects({600, 400, 100, 100})) << "the other square was drawn again";
    expectSameAsDrawnWhole();
    stage->flushTrash();
  }
}

TEST_F(RenderDamage, ALeafPutInFrontOfAnotherDamagesWhereTheyOverlap) {
  right->setPosition(50, 50);  // over the left square's lower right quarter
  compose();
  // The left square comes back in front: neither moved, yet the overlap looks different.
  Node* root = stage->root();
  root->discardChild(left);
  stage->flushTrash();
  left = root->addChild(std::make_unique<stage::Shape>(*stage, square({200, 30, 30, 255})));
  left->setPosition(20, 20);
  const Damage& d = compose();
  EXPECT_TRUE(covers(d, {100, 100, 40, 40}));
  expectSameAsDrawnWhole();
}

TEST_F(RenderDamage, AMarkedNodeIsDrawnAgainWhole) {
  compose();
  // What an effect does that its properties do not show.
  left->markDamaged();
  ASSERT_TRUE(compositor->needsFrame(*stage, view, now + 1));
  const Damage& d = compose();
  EXPECT_TRUE(covers(d, {40, 40, 100, 100}));
  EXPECT_TRUE(within(d, {39, 39, 102, 102}));
}

// An effect moves, fades, cuts or flashes what its properties do not show: all it reaches is drawn
// again on each of its frames and once after it ends, the same as a frame drawn whole.
TEST_F(RenderDamage, EveryEffectDamagesAllItReachesUntilItHasEnded) {
  for (int k = 0; k < 2 * stage::kEffectKinds; ++k) {
    auto kind = static_cast<stage::EffectKind>(k % stage::kEffectKinds);
    asTheWindow = k >= stage::kEffectKinds;
    SCOPED_TRACE(std::string(stage::effectName(kind)) + (asTheWindow ? ", as the window" : ""));
    compose();
    stage::startEffect(*left, kind, 100);
    // The last of these frames is the first after the effect, which ends within a clock step.
    int frames = 0;
    for (bool running = true; running; ++frames) {
      stage->advanceTime(20);
      running = left->effect() != nullptr;
      SCOPED_TRACE(frames);
      const Damage& d = compose();
      EXPECT_TRUE(covers(d, {40, 40, 100, 100}));
      expectSameAsDrawnWhole();
    }
    EXPECT_GE(frames, 5);
    EXPECT_TRUE(compose().empty()) << "drawn again once it had ended";
  }
}

TEST_F(RenderDamage, AResizedOutputIsDrawnWhole) {
  compose();
  view = stage::letterbox(400, 300, 1000, 600);
  EXPECT_EQ(compose().area(), 1000 * 600);
  expectSameAsDrawnWhole();
}

// The unit's home screen: hovering one button recomposes and presents only that button, into the
// surface of a window of SDL's offscreen video driver.
TEST(WindowWithoutGpu, HoveringAButtonPresentsOnlyItsRectangle) {
  ASSERT_EQ(SDL_VideoInit("offscreen"), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("damage", 0, 0, 1280, 800, SDL_WINDOW_HIDDEN);
  ASSERT_TRUE(window) << SDL_GetError();
  {
    auto text = stage::TextEngine::open(DIST_DIR);
    ASSERT_TRUE(text.ok()) << text.error().describe();
    stage::AppFolder files(DIST_DIR);
    stage::BehaviourRegistry registry;
    unit::registerBehaviours(registry);
    stage::Player player(files, registry, stage::Services{.text = text->get()});
    ASSERT_TRUE(player.open(unit::kUnitMovie).ok());
    stage::SurfaceCanvas canvas;
    ASSERT_TRUE(canvas.attach(window).ok());
    stage::Compositor compositor(canvas.backend(), **text);
    SDL_Point size = canvas.outputSize();
    ASSERT_EQ(size.x, 1280);
    stage::Viewport view = stage::letterbox(1280, 800, size.x, size.y);
    canvas.present(compositor.compose(player.stage(), view, 0), false);
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    {
      // The frame is composed in the window's own surface: no second output-sized buffer.
      cairo_surface_t* frame = static_cast<stage::CairoBackend&>(canvas.backend()).frame();
      EXPECT_EQ(cairo_image_surface_get_data(frame), shown->pixels);
      auto* centre = static_cast<const uint32_t*>(shown->pixels) + 400 * shown->pitch / 4 + 640;
      EXPECT_NE(*centre & 0xffffff, 0u) << "the home screen reached the window";
    }

    // A mark outside the button: a present that copied more than the button would cover it.
    SDL_Rect mark{600, 400, 4, 4};
    SDL_FillRect(shown, &mark, SDL_MapRGB(shown->format, 1, 2, 3));
    Node* button = nullptr;
    for (auto& c : player.stage().root()->children()) {
      if (c->name() == "button_1") button = c.get();
    }
    ASSERT_TRUE(button);
    Rect bounds = button->stageBounds();
    player.stage().pointerMove(bounds.centre());
    ASSERT_TRUE(compositor.needsFrame(player.stage(), view, 16));
    const Damage& drawn = compositor.compose(player.stage(), view, 16);
    // Its label's image leaves room around the text for marks that reach out of its box.
    const double room = 16;
    EXPECT_TRUE(
        within(drawn, {bounds.x - room, bounds.y - room, bounds.w + 2 * room, bounds.h + 2 * room}))
        << drawn.rects().size() << " rectangles, " << drawn.area() << " pixels";
    canvas.present(drawn, false);
    auto* p = static_cast<const uint32_t*>(shown->pixels) + 401 * shown->pitch / 4 + 601;
    EXPECT_EQ(*p & 0xffffff, SDL_MapRGB(shown->format, 1, 2, 3) & 0xffffff);
  }
  SDL_DestroyWindow(window);
  SDL_VideoQuit();
}

// A window made smaller gets a new surface: the next frame is composed and shown whole at the
// new size, never copied from the old frame.
TEST_F(RenderDamage, AWindowSurfaceFollowsTheWindowsSize) {
  ASSERT_EQ(SDL_VideoInit("offscreen"), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("resize", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
  ASSERT_TRUE(window) << SDL_GetError();
  {
    stage::SurfaceCanvas canvas;
    ASSERT_TRUE(canvas.attach(window).ok());
    stage::Compositor own(canvas.backend(), *text);
    auto show = [&] {
      SDL_Point size = canvas.outputSize();
      stage::Viewport v = stage::letterbox(400, 300, size.x, size.y);
      canvas.present(own.compose(*stage, v, ++now), false);
      return v;
    };
    show();
    SDL_SetWindowSize(window, 400, 400);
    stage::Viewport v = show();
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    ASSERT_EQ(shown->w, 400);
    ASSERT_EQ(shown->h, 400);
    auto at = [&](int x, int y) {
      return static_cast<const uint32_t*>(shown->pixels)[y * shown->pitch / 4 + x] & 0xffffff;
    };
    // 400x300 on 400x400: bars of 50 above and below; the left square at (20, 70) to (70, 120).
    EXPECT_EQ(v.offsetY, 50);
    EXPECT_EQ(at(200, 10), 0u) << "a bar";
    EXPECT_EQ(at(200, 60), 0xffffffu) << "the stage";
    EXPECT_EQ(at(45, 95), SDL_MapRGB(shown->format, 200, 30, 30) & 0xffffff) << "the square";
  }
  SDL_DestroyWindow(window);
  SDL_VideoQuit();
}

}  // namespace
