// The compositor's cache and redraw rules on a stage built in code, with each backend: nothing is
// drawn again when nothing changed, a zoomed leaf is rasterized afresh once its scale rests, hidden
// leaves are not drawn, images of nodes that left the tree are dropped, fades blend, nothing
// spills into the bars, a leaf far larger than the output is rasterized where it shows, a large
// plain panel is drawn with no image, and the transition effects draw mid-way and leave nothing
// behind.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "stage/display/effect.h"
#include "stage/display/shape.h"
#include "stage/display/text_block.h"
#include "stage/render/compositor.h"
#include "stage/text/font_pack.h"
#include "stage/text/text_engine.h"
#include "tests/render_outputs.h"
#include "tests/text_engine_fixture.h"

namespace {

using stage::Compositor;
using stage::LeafCache;
using stage::Node;

// Its corners rounded, so that it needs an image of its own: a plain rectangle is filled.
std::shared_ptr<const stage::ShapeData> square(stage::Color fill) {
  auto data = std::make_shared<stage::ShapeData>();
  stage::ShapePath p;
  p.ops = stage::roundedRectOps({0, 0, 100, 100}, 2);
  p.fill = fill;
  data->paths.push_back(p);
  data->bounds = {0, 0, 100, 100};
  return data;
}

class RenderCache : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    text = testing_support::appTextEngine();
    stage = std::make_unique<stage::Stage>(stage::StageConfig{400, 300, 24}, stage::Services{});
    auto root = std::make_unique<Node>(*stage);
    leaf = root->addChild(std::make_unique<stage::Shape>(*stage, square({200, 30, 30, 255})));
    leaf->setPosition(20, 20);
    stage->setRoot(std::move(root));
    useOutput(400, 300);
  }
  void TearDown() override { compositor.reset(); }

  void useOutput(int width, int height) {
    compositor.reset();
    output = testing_support::makeRenderOutput(GetParam(), width, height);
    ASSERT_TRUE(output);
    compositor = std::make_unique<Compositor>(output->backend(), *text);
    view = stage::letterbox(400, 300, width, height);
  }
  uint32_t pixel(int x, int y) { return output->pixel(x, y); }

  stage::Viewport view;
  std::unique_ptr<stage::TextEngine> text;
  std::unique_ptr<stage::Stage> stage;
  std::unique_ptr<testing_support::RenderOutput> output;
  std::unique_ptr<Compositor> compositor;
  Node* leaf = nullptr;
};

TEST_P(RenderCache, ComposesOnlyWhenSomethingChanged) {
  EXPECT_TRUE(compositor->needsFrame(*stage, view, 0));
  compositor->compose(*stage, view, 0);
  EXPECT_FALSE(compositor->needsFrame(*stage, view, 1000));
  leaf->setAlpha(0.5);
  EXPECT_TRUE(compositor->needsFrame(*stage, view, 1000));
  compositor->compose(*stage, view, 1000);
  EXPECT_EQ(compositor->cache().rasterizations(), 1u) << "a fade needs no new raster";
  EXPECT_TRUE(compositor->needsFrame(*stage, stage::letterbox(400, 300, 800, 600), 1000))
      << "a resized output is drawn again";
}

TEST_P(RenderCache, ZoomedLeafIsRasterizedAfreshOnceItsScaleRests) {
  compositor->compose(*stage, view, 0);
  for (double t = 10, s = 1.5; s <= 3; t += 16, s += 0.5) {
    leaf->setScale(s);
    compositor->compose(*stage, view, t);
  }
  EXPECT_EQ(compositor->cache().rasterizations(), 1u) << "while zooming the old image serves";
  double rested = 58 + LeafCache::kRestMs;
  EXPECT_FALSE(compositor->needsFrame(*stage, view, rested - 20));
  EXPECT_TRUE(compositor->needsFrame(*stage, view, rested));
  compositor->compose(*stage, view, rested);
  EXPECT_EQ(compositor->cache().rasterizations(), 2u);
  EXPECT_FALSE(compositor->needsFrame(*stage, view, rested + 1000));
  EXPECT_EQ(pixel(20 + 299, 20 + 150), 0xc81e1eu) << "drawn at three times its size";
}

TEST_P(RenderCache, HiddenLeavesAreNotDrawnAndGoneOnesAreDropped) {
  compositor->compose(*stage, view, 0);
  EXPECT_EQ(pixel(50, 50), 0xc81e1eu);
  leaf->setVisible(false);
  compositor->compose(*stage, view, 1);
  EXPECT_EQ(pixel(50, 50), 0xffffffu);
  EXPECT_EQ(compositor->cache().size(), 1u) << "a hidden leaf in the tree keeps its image";

  stage->root()->discardChild(leaf);
  stage->flushTrash();
  // A new node may reuse the freed address; it must not inherit the old image.
  Node* other =
      stage->root()->addChild(std::make_unique<stage::Shape>(*stage, square({30, 30, 200, 255})));
  compositor->compose(*stage, view, 2);
  EXPECT_EQ(pixel(50, 50), 0x1e1ec8u);
  EXPECT_EQ(compositor->cache().size(), 1u);
  EXPECT_NE(other->id(), 0u);
}

// An image too large to keep past its node (16 MB here) is let go by the frame that no longer
// shows it, and freed once that frame is up, or by the next frame at the latest.
TEST_P(RenderCache, AnImageLetGoIsFreedOnceTheFrameIsShown) {
  useOutput(4000, 3000);
  auto crowd = std::make_shared<stage::ShapeData>();  // too many figures to be drawn as a panel
  for (int i = 0; i < 12; ++i) {
    stage::ShapePath p;
    p.ops = stage::roundedRectOps({i * 5.0, i * 4.0, 50, 50}, 4);
    p.fill = stage::Color{uint8_t(20 * i), 90, 160, 255};
    crowd->paths.push_back(p);
  }
  crowd->bounds = {0, 0, 105, 94};
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    Node* big = stage->root()->addChild(std::make_unique<stage::Shape>(*stage, crowd));
    big->setScale(2);
    compositor->compose(*stage, view, 0);
    stage->root()->discardChild(big);
    stage->flushTrash();
    compositor->compose(*stage, view, 1);
    EXPECT_EQ(pixel(1500, 1500), 0xffffffu);
    EXPECT_GE(compositor->cache().pixelsDropped(), 2000u * 1800u);
    if (shown) {
      compositor->freeDropped();
    } else {
      leaf->setX(leaf->x() + 10);
      compositor->compose(*stage, view, 2);
    }
    EXPECT_EQ(compositor->cache().pixelsDropped(), 0u);
  }
}

TEST_P(RenderCache, AScreenEnteredAgainTakesBackItsImages) {
  auto data = static_cast<stage::Shape*>(leaf)->sharedData();
  compositor->compose(*stage, view, 0);
  auto leave = [&](Node* n, double t) {
    stage->root()->discardChild(n);
    stage->flushTrash();
    compositor->compose(*stage, view, t);
  };
  leave(leaf, 1);
  EXPECT_EQ(pixel(50, 50), 0xffffffu);
  EXPECT_EQ(compositor->cache().pixelsKept(), 100u * 100u);

  // A new node of the same figure at the same scale: its pixels come back, drawn where it stands.
  Node* again = stage->root()->addChild(std::make_unique<stage::Shape>(*stage, data));
  again->setPosition(200, 100);
  compositor->compose(*stage, view, 2);
  EXPECT_EQ(compositor->cache().rasterizations(), 1u);
  EXPECT_EQ(pixel(250, 150), 0xc81e1eu);
  EXPECT_EQ(compositor->cache().pixelsKept(), 0u);

  // At another scale it is rasterized afresh.
  leave(again, 3);
  Node* larger = stage->root()->addChild(std::make_unique<stage::Shape>(*stage, data));
  larger->setScale(2);
  compositor->compose(*stage, view, 4);
  EXPECT_EQ(compositor->cache().rasterizations(), 2u);

  // A text block likewise, by what it shows: the same words in the same style, not the node.
  leave(larger, 4.5);
  stage::TextStyle style;
  style.size = 30;
  auto words = [&](const char* text, stage::Color color) {
    style.color = color;
    Node* n = stage->root()->addChild(
        std::make_unique<stage::TextBlock>(*stage, text, style, 300, 40, false));
    compositor->compose(*stage, view, 4.6);
    return n;
  };
  Node* said = words("Kestrand", {0, 0, 0, 255});
  EXPECT_EQ(compositor->cache().rasterizations(), 3u);
  leave(said, 4.7);
  said = words("Kestrand", {0, 0, 0, 255});
  EXPECT_EQ(compositor->cache().rasterizations(), 3u) << "the same words came back drawn";
  leave(said, 4.8);
  said = words("Kestrand", {0, 0, 200, 255});
  EXPECT_EQ(compositor->cache().rasterizations(), 4u) << "another colour is drawn afresh";
  leave(said, 4.9);
  said = words("Velnora", {0, 0, 200, 255});
  EXPECT_EQ(compositor->cache().rasterizations(), 5u) << "other words are drawn afresh";
  leave(said, 4.95);
  std::ifstream serifFile(std::string(DIST_DIR) + "/fonts/LiberationSerif-Regular.ttf",
                          std::ios::binary);
  std::string serif((std::istreambuf_iterator<char>(serifFile)), {});
  ASSERT_TRUE(
      text->addPack("serif", stage::writeFontPack({"<fontmap><file name=\"S.ttf\"/>"
                                                   "<face name=\"Arial\" regular=\"S.ttf\"/>"
                                                   "</fontmap>",
                                                   {{"S.ttf", serif}}}))
          .ok());
  said = words("Velnora", {0, 0, 200, 255});
  EXPECT_EQ(compositor->cache().rasterizations(), 6u) << "a pack's faces may draw them otherwise";
  text->adopt(testing_support::appTextEngine());
  said->setPosition(1, 0);
  compositor->compose(*stage, view, 4.97);
  EXPECT_EQ(compositor->cache().rasterizations(), 7u) << "a text shown as its faces change";
  stage->root()->discardChild(said);
  stage->flushTrash();

  // No more than the budget is kept, and nearly all of it: figures of about 0.7 MiB each, the
  // largest that are still rasterized whole on this output.
  compositor->compose(*stage, view, 5);
  std::vector<Node*> many;
  const size_t figures = LeafCache::kKeptBytes / (500 * 375 * 4) + 3;
  for (size_t i = 0; i < figures; ++i) {
    auto big = std::make_shared<stage::ShapeData>(*square({30, 30, 200, 255}));
    big->bounds = {0, 0, 500, 375};
    many.push_back(stage->root()->addChild(std::make_unique<stage::Shape>(*stage, big)));
  }
  compositor->compose(*stage, view, 6);
  for (Node* n : many) stage->root()->discardChild(n);
  stage->flushTrash();
  compositor->compose(*stage, view, 7);
  size_t keptBytes = compositor->cache().pixelsKept() * 4;
  EXPECT_LE(keptBytes, LeafCache::kKeptBytes);
  EXPECT_GE(keptBytes, LeafCache::kKeptBytes - 2 * 500 * 375 * 4);
}

void expectNear(uint32_t got, uint32_t want) {
  for (int shift : {16, 8, 0}) {
    EXPECT_NEAR(int((got >> shift) & 255), int((want >> shift) & 255), 2)
        << std::hex << got << " for " << want;
  }
}

TEST_P(RenderCache, APlainRectangleOnWholePixelsIsFilledWithoutAnImage) {
  auto plain = stage::roundedBox({0, 0, 200, 100}, 0, {30, 30, 200, 255});
  auto stroked = stage::roundedBox({0, 0, 200, 100}, 0, {30, 30, 200, 255}, stage::Color{}, 2);
  auto translucent = stage::roundedBox({0, 0, 200, 100}, 0, {30, 30, 200, 128});
  auto slanted = std::make_shared<stage::ShapeData>(*plain);  // a diamond
  slanted->paths[0].ops = {{stage::PathOp::Move, 0, 0, 0, 0, 100, 0},
                           {stage::PathOp::Line, 0, 0, 0, 0, 200, 50},
                           {stage::PathOp::Line, 0, 0, 0, 0, 100, 100},
                           {stage::PathOp::Line, 0, 0, 0, 0, 0, 50},
                           {stage::PathOp::Close}};
  Node* rect = stage->root()->addChild(std::make_unique<stage::Shape>(*stage, plain));
  rect->setPosition(150, 150);
  compositor->compose(*stage, view, 0);
  EXPECT_EQ(pixel(150, 150), 0x1e1ec8u);
  EXPECT_EQ(pixel(349, 249), 0x1e1ec8u);
  EXPECT_EQ(pixel(350, 250), 0xffffffu);
  EXPECT_EQ(pixel(149, 200), 0xffffffu);
  EXPECT_EQ(pixel(50, 50), 0xc81e1eu) << "the rounded square behind is still drawn";
  EXPECT_EQ(compositor->cache().rasterizations(), 1u) << "only the rounded square";
  EXPECT_EQ(compositor->cache().pixelsHeld(), 100u * 100u);

  // Off whole pixels its edges are blended: then it takes an image like any figure.
  rect->setPosition(150.5, 150);
  compositor->compose(*stage, view, 1);
  EXPECT_EQ(compositor->cache().rasterizations(), 2u);
  EXPECT_EQ(pixel(200, 200), 0x1e1ec8u);

  // Moved back, faded, and over the other figure: filled again, faded like an image.
  rect->setPosition(0, 0);
  rect->setAlpha(0.5);
  compositor->compose(*stage, view, 2);
  expectNear(pixel(10, 10), 0x8f8fe4);
  expectNear(pixel(50, 50), 0x731e73);
  EXPECT_EQ(compositor->cache().rasterizations(), 2u);

  for (std::shared_ptr<const stage::ShapeData> other :
       {stroked, translucent, std::shared_ptr<const stage::ShapeData>(slanted)}) {
    Node* n = stage->root()->addChild(std::make_unique<stage::Shape>(*stage, other));
    n->setPosition(100, 200);
  }
  compositor->compose(*stage, view, 3);
  EXPECT_EQ(compositor->cache().rasterizations(), 5u)
      << "a stroke, a see-through fill or a slanted side needs one";
}

TEST_P(RenderCache, FadedLeafBlendsWithTheStageBelow) {
  leaf->setAlpha(0.5);
  compositor->compose(*stage, view, 0);
  expectNear(pixel(50, 50), 0xe48f8f);  // (200, 30, 30) halfway to white
  leaf->setRotation(30);
  compositor->compose(*stage, view, 1);
  SCOPED_TRACE("turned, the fade is the same");
  expectNear(pixel(20 + 20, 20 + 60), 0xe48f8f);
}

TEST_P(RenderCache, LeafBeyondTheLongestImageSideStillFillsItsArea) {
  // 100 units at 50 times need 5000 pixels, more than an image may have: drawn scaled up.
  leaf->setScale(50);
  leaf->setPosition(-4700, -4700);
  compositor->compose(*stage, view, 0);
  EXPECT_EQ(pixel(200, 150), 0xc81e1eu);
  EXPECT_EQ(pixel(350, 250), 0xffffffu);
}

TEST_P(RenderCache, NothingSpillsIntoTheBars) {
  useOutput(600, 300);  // the stage at x 100 to 500, bars left and right
  leaf->setPosition(-50, 20);
  compositor->compose(*stage, view, 0);
  EXPECT_EQ(pixel(60, 50), 0x000000u) << "the part off the stage";
  EXPECT_EQ(pixel(120, 50), 0xc81e1eu);
  EXPECT_EQ(pixel(300, 200), 0xffffffu);
  EXPECT_EQ(pixel(550, 200), 0x000000u);
}

TEST_P(RenderCache, LeafFarLargerThanTheOutputIsRasterizedWhereItShows) {
  // Of many figures, so that no backend draws it as a plain panel.
  auto many = std::make_shared<stage::ShapeData>(*square({200, 30, 30, 255}));
  many->paths.resize(12, many->paths.front());
  stage->root()->discardChild(leaf);
  leaf = stage->root()->addChild(std::make_unique<stage::Shape>(*stage, many));
  leaf->setScale(30);  // 3000 x 3000 pixels whole
  leaf->setPosition(-1000, -1000);
  compositor->compose(*stage, view, 0);
  EXPECT_EQ(pixel(200, 150), 0xc81e1eu);
  EXPECT_LT(compositor->cache().pixelsHeld(), 400u * 300 * 3) << "the whole leaf was rasterized";
  // Dragged to show another part: that part is drawn at once, still at full scale.
  leaf->setPosition(-2700, -2700);
  compositor->compose(*stage, view, 10);
  EXPECT_EQ(pixel(10, 10), 0xc81e1eu);
  EXPECT_EQ(pixel(390, 290), 0xffffffu);
  EXPECT_EQ(compositor->cache().rasterizations(), 2u);
}

std::vector<uint32_t> samples(testing_support::RenderOutput& out) {
  std::vector<uint32_t> v;
  for (int y = 5; y < 300; y += 10)
    for (int x = 5; x < 400; x += 10) v.push_back(out.pixel(x, y));
  return v;
}

TEST_P(RenderCache, EveryEffectShowsMidwayAndLeavesNothingBehind) {
  leaf->setScale(2);  // 200 x 200 at (20, 20)
  compositor->compose(*stage, view, 0);
  const auto rest = samples(*output);
  for (int k = 0; k < stage::kEffectKinds; ++k) {
    auto kind = static_cast<stage::EffectKind>(k);
    SCOPED_TRACE(stage::effectName(kind));
    stage::startEffect(*leaf, kind, 250);
    stage->advanceTime(125);
    compositor->compose(*stage, view, stage->now());
    EXPECT_NE(samples(*output), rest) << "looks the same as at rest mid-way";
    if (kind == stage::EffectKind::Wipe) {
      EXPECT_EQ(pixel(40, 120), 0xffffffu) << "the left part is still to come";
      EXPECT_EQ(pixel(200, 120), 0xc81e1eu) << "the right part is uncovered first";
    }
    stage->advanceTime(130);
    EXPECT_EQ(leaf->effect(), nullptr);
    compositor->compose(*stage, view, stage->now());
    EXPECT_EQ(samples(*output), rest);
  }
}

// A large plain panel: Cairo draws it at the output's size, holding no image, in the pixels the
// SDL backend shows from its image; faded and moved, it still matches.
TEST(RenderFigures, LargePanelIsDrawnWithoutAnImageAsItsImageShowsIt) {
  auto opened = stage::TextEngine::open(DIST_DIR);
  ASSERT_TRUE(opened.ok()) << opened.error().describe();
  stage::Stage stage(stage::StageConfig{400, 300, 24}, stage::Services{});
  auto root = std::make_unique<Node>(stage);
  Node* panel = root->addChild(std::make_unique<stage::Shape>(
      stage, stage::roundedBox({0, 0, 300, 200}, 20, {238, 243, 248, 255},
                               stage::Color{201, 214, 227, 255}, 2)));
  panel->setPosition(50.3, 40.6);
  stage.setRoot(std::move(root));
  auto sdl = testing_support::makeRenderOutput("sdl", 1200, 900);
  auto cairo = testing_support::makeRenderOutput("cairo", 1200, 900);
  ASSERT_TRUE(sdl && cairo);
  Compositor bySdl(sdl->backend(), **opened), byCairo(cairo->backend(), **opened);
  stage::Viewport view = stage::letterbox(400, 300, 1200, 900);
  for (double alpha : {1.0, 0.5}) {
    SCOPED_TRACE(alpha);
    panel->setAlpha(alpha);
    panel->setX(panel->x() + 7);
    bySdl.compose(stage, view, alpha);
    byCairo.compose(stage, view, alpha);
    EXPECT_EQ(byCairo.cache().pixelsHeld(), 0u);
    EXPECT_GT(bySdl.cache().pixelsHeld(), 0u);
    // SDL's software blend rounds its edges' pixels a few levels away from pixman's.
    int worst = 0;
    for (int y = 100; y < 800; y += 3) {
      for (int x = 150; x < 1150; x += 3) {
        uint32_t want = sdl->pixel(x, y), got = cairo->pixel(x, y);
        for (int shift : {16, 8, 0})
          worst = std::max(worst, std::abs(int((got >> shift) & 255) - int((want >> shift) & 255)));
      }
    }
    EXPECT_LE(worst, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderCache, ::testing::Values("sdl", "cairo"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
