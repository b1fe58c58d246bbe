// Large operations drawn in bands on helper threads give the pixels of the same operations drawn
// on one: every transition effect, mid-way and after, over a page of a large panel, text, an
// image turned at rest and a cut part, and the layer each effect kept from the frame before; a
// panel faded at rest and an image mirrored. A layer scaled or turned may differ by a level here
// and there while the effect runs, never after. A large figure rasterized in bands is the figure
// rasterized whole.
#include <gtest/gtest.h>

#include <cstring>

#include "stage/display/effect.h"
#include "stage/display/shape.h"
#include "stage/display/text_block.h"
#include "stage/render/cairo_backend.h"
#include "stage/render/compositor.h"
#include "stage/render/leaf_raster.h"
#include "stage/text/text_engine.h"

namespace {

using stage::Node;

// Of many figures, so that it is drawn from an image and not as a panel.
std::shared_ptr<const stage::ShapeData> badge(stage::Color fill) {
  auto data = std::make_shared<stage::ShapeData>();
  for (int i = 0; i < 12; ++i) {
    stage::ShapePath p;
    p.ops = stage::roundedRectOps({i * 3.0, i * 2.0, 60, 40}, 6);
    p.fill = stage::Color{fill.r, fill.g, uint8_t(fill.b + i * 4), 160};
    data->paths.push_back(p);
  }
  data->bounds = {0, 0, 96, 64};
  return data;
}

class RenderBands : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = stage::TextEngine::open(DIST_DIR);
    ASSERT_TRUE(opened.ok()) << opened.error().describe();
    text = std::move(*opened);
    stage = std::make_unique<stage::Stage>(stage::StageConfig{400, 300, 24}, stage::Services{});
    auto root = std::make_unique<Node>(*stage);
    page = root->addChild(std::make_unique<Node>(*stage));
    page->setPosition(15.5, 10.25);
    page->addChild(std::make_unique<stage::Shape>(
        *stage, stage::roundedBox({0, 0, 360, 270}, 18, {238, 243, 248, 255},
                                  stage::Color{120, 140, 170, 255}, 3)));
    stage::TextStyle style;
    style.size = 26;
    style.color = {20, 30, 60, 255};
    Node* words = page->addChild(std::make_unique<stage::TextBlock>(
        *stage, "The oases of the New Valley", style, 320, 40, false));
    words->setPosition(20, 30);
    Node* cut = page->addChild(std::make_unique<Node>(*stage));
    cut->setPosition(40.3, 120.6);
    cut->setClipRect(stage::Rect{0.4, 0.7, 70.5, 45.25});
    cut->addChild(std::make_unique<stage::Shape>(*stage, badge({200, 60, 30, 255})));
    Node* turned =
        page->addChild(std::make_unique<stage::Shape>(*stage, badge({30, 90, 200, 255})));
    turned->setPosition(220, 150);
    turned->setRotation(17);
    stage->setRoot(std::move(root));
    banded = std::make_unique<stage::Compositor>(inBands, *text);
    whole = std::make_unique<stage::Compositor>(onOneThread, *text);
  }
  void TearDown() override {
    banded.reset();
    whole.reset();
  }

  // Pixels of the two frames that differ.
  int composeBoth() {
    banded->compose(*stage, view, stage->now());
    whole->compose(*stage, view, stage->now());
    return differing(inBands.frame(), onOneThread.frame());
  }
  // Pixels where the frame drawn on one thread, over what it kept, differs from one drawn afresh.
  int piecemealAgainstAfresh() {
    whole->compose(*stage, view, stage->now());
    stage::CairoBackend fresh{1e18};
    stage::Compositor afresh(fresh, *text);
    afresh.compose(*stage, view, stage->now());
    return differing(onOneThread.frame(), fresh.frame());
  }
  int differing(cairo_surface_t* a, cairo_surface_t* b) const {
    int stride = cairo_image_surface_get_stride(a), count = 0;
    for (int y = 0; y < view.outputHeight; ++y) {
      auto* ra = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + y * stride);
      auto* rb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + y * stride);
      for (int x = 0; x < view.outputWidth; ++x) count += (ra[x] & 0xffffff) != (rb[x] & 0xffffff);
    }
    return count;
  }

  stage::Viewport view = stage::letterbox(400, 300, 1203, 903);
  std::unique_ptr<stage::TextEngine> text;
  std::unique_ptr<stage::Stage> stage;
  stage::CairoBackend inBands{0};  // every operation split
  stage::CairoBackend onOneThread{1e18};
  std::unique_ptr<stage::Compositor> banded, whole;
  Node* page = nullptr;
};

TEST_F(RenderBands, EveryEffectInBandsMatchesTheEffectDrawnOnOneThread) {
  ASSERT_EQ(composeBoth(), 0) << "at rest";
  for (int k = 0; k < stage::kEffectKinds; ++k) {
    auto kind = static_cast<stage::EffectKind>(k);
    SCOPED_TRACE(stage::effectName(kind));
    bool resampled = kind == stage::EffectKind::Rotate || kind == stage::EffectKind::Squeeze ||
                     kind == stage::EffectKind::Zoom;
    stage::startEffect(*page, kind, 200);
    for (int step = 0; step < 6; ++step) {
      SCOPED_TRACE(step);
      stage->advanceTime(40);
      int differing = composeBoth();
      if (page->effect() && resampled) {
        EXPECT_LT(differing, view.outputWidth * view.outputHeight / 200);
      } else {
        EXPECT_EQ(differing, 0);
      }
    }
    EXPECT_EQ(page->effect(), nullptr);
  }
}

// A layer holds what it held in the last frame only while nothing within it changed: a page moved,
// faded or cut shows the text moved and the part faded under it on the next frame, as a frame
// drawn afresh does.
TEST_F(RenderBands, ALayerKeptFromTheLastFrameShowsWhatChangedWithinIt) {
  Node* words = page->children()[1].get();
  Node* cut = page->children()[2].get();
  // Turned, a layer or an image at rest is resampled about the centre of what is drawn, which
  // differs by a level between a frame drawn piecemeal and one drawn afresh.
  page->children()[3]->setVisible(false);
  for (auto kind : {stage::EffectKind::Fade, stage::EffectKind::Fly, stage::EffectKind::Blinds}) {
    SCOPED_TRACE(stage::effectName(kind));
    stage::startEffect(*page, kind, 200);
    stage->advanceTime(50);
    composeBoth();
    stage->advanceTime(20);
    composeBoth();  // the layer as it was
    words->setX(words->x() + 5);
    cut->setAlpha(cut->alpha() == 1 ? 0.5 : 1);
    stage->advanceTime(20);
    EXPECT_EQ(piecemealAgainstAfresh(), 0);
    stage->advanceTime(200);
    composeBoth();
  }
}

// An effect's layer stays for the next effect once the first has ended, holding nothing the next
// takes for its own, and goes when let go.
TEST_F(RenderBands, AnEffectsLayerIsKeptForTheNextEffectUntilLetGo) {
  page->children()[3]->setVisible(false);  // turned: piecemeal and afresh differ by a level
  stage::startEffect(*page, stage::EffectKind::Fade, 100);
  stage->advanceTime(40);
  composeBoth();
  size_t held = onOneThread.layerBytes();
  ASSERT_GT(held, 0u);
  stage->advanceTime(200);
  composeBoth();
  ASSERT_EQ(page->effect(), nullptr);
  EXPECT_EQ(onOneThread.layerBytes(), held);
  page->children()[1]->setX(page->children()[1]->x() + 7);
  stage::startEffect(*page, stage::EffectKind::Fly, 200);
  stage->advanceTime(40);
  EXPECT_EQ(piecemealAgainstAfresh(), 0);
  stage->advanceTime(300);
  whole->compose(*stage, view, stage->now());
  onOneThread.letGoOfSpareMemory();
  EXPECT_EQ(onOneThread.layerBytes(), 0u);
}

// Panels faded at rest, drawn at the output's size a group of rows at a time, with gradients, and
// an image mirrored at rest, in bands, give their pixels drawn on one thread.
TEST_F(RenderBands, AFadedPanelAndAMirroredImageInBandsMatchThemOnOneThread) {
  Node* mirrored =
      page->addChild(std::make_unique<stage::Shape>(*stage, badge({30, 160, 90, 255})));
  mirrored->setPosition(330.5, 180.25);
  mirrored->setScaleX(-1.5);
  mirrored->setScaleY(1.5);
  // Gradients running down and slanting, on panels drawn at the output's size.
  for (auto [x2, y2] : {std::pair{0.0, 150.0}, {140.0, 90.0}}) {
    auto panel = std::make_shared<stage::ShapeData>(*stage::roundedBox({0, 0, 200, 150}, 12, {}));
    panel->paths[0].gradient =
        stage::Gradient{0, 0, x2, y2, {240, 200, 120, 255}, {60, 90, 200, 255}};
    Node* n = page->addChild(std::make_unique<stage::Shape>(*stage, panel));
    n->setPosition(x2 == 0 ? 20.25 : 150.5, 110.75);
  }
  for (double alpha : {1.0, 0.55}) {
    SCOPED_TRACE(alpha);
    page->setAlpha(alpha);
    EXPECT_EQ(composeBoth(), 0);
  }
}

// Strokes, a clipping outline with a slanting gradient and curves across every band's edge.
TEST(RasterBands, AFigureDrawnInBandsIsTheFigureDrawnWhole) {
  auto opened = stage::TextEngine::open(DIST_DIR);
  ASSERT_TRUE(opened.ok()) << opened.error().describe();
  auto data = std::make_shared<stage::ShapeData>();
  stage::ShapePath outline;
  outline.ops = stage::roundedRectOps({2, 2, 296, 196}, 40);
  outline.clipsRest = true;
  outline.gradient = stage::Gradient{10, 0, 290, 170, {250, 248, 240, 255}, {120, 160, 220, 255}};
  data->paths.push_back(outline);
  for (int i = 0; i < 9; ++i) {
    stage::ShapePath p;
    p.ops = stage::roundedRectOps({i * 31.3, i * 17.7, 120, 90}, 30);
    p.fill = stage::Color{uint8_t(20 * i), 120, 90, 140};
    p.stroke = stage::Color{10, 10, 10, 255};
    p.strokeWidth = 2.5;
    data->paths.push_back(p);
  }
  data->bounds = {0, 0, 300, 200};
  stage::Stage stage(stage::StageConfig{400, 300, 24}, stage::Services{});
  stage::Shape figure(stage, data);
  auto job = stage::rasterJobFor(figure, 3.37, 4096, **opened);
  ASSERT_TRUE(job);
  auto whole = stage::rasterize(*job, **opened, nullptr);
  auto banded = stage::blankRaster(*job, nullptr);
  ASSERT_TRUE(whole && banded);
  cairo_surface_t* a = whole->surface.get();
  cairo_surface_t* b = banded->surface.get();
  int rows = cairo_image_surface_get_height(b);
  for (int band = 0; band < 4; ++band)
    stage::drawRows(*job, **opened, b, rows * band / 4, rows * (band + 1) / 4);
  cairo_surface_flush(b);
  ASSERT_EQ(cairo_image_surface_get_height(a), rows);
  size_t bytes = size_t(cairo_image_surface_get_stride(a)) * size_t(rows);
  EXPECT_EQ(0,
            std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b), bytes));
  EXPECT_EQ(banded->origin.x, whole->origin.x);
  EXPECT_EQ(banded->origin.y, whole->origin.y);
}

}  // namespace
