// The compositor's cache and redraw rules on a stage built in code: nothing is drawn again when
// nothing changed, a zoomed leaf is rasterized afresh once its scale rests, hidden leaves are not
// drawn, and textures of nodes that left the tree are dropped.
#include <gtest/gtest.h>

#include "stage/display/shape.h"
#include "stage/render/compositor.h"
#include "stage/render/offscreen_target.h"
#include "stage/text/text_engine.h"

namespace {

using stage::Compositor;
using stage::LeafCache;
using stage::Node;

std::shared_ptr<const stage::ShapeData> square(stage::Color fill) {
  auto data = std::make_shared<stage::ShapeData>();
  stage::ShapePath p;
  p.ops = {{stage::PathOp::Move, 0, 0, 0, 0, 0, 0},
           {stage::PathOp::Line, 0, 0, 0, 0, 100, 0},
           {stage::PathOp::Line, 0, 0, 0, 0, 100, 100},
           {stage::PathOp::Line, 0, 0, 0, 0, 0, 100},
           {stage::PathOp::Close}};
  p.fill = fill;
  data->paths.push_back(p);
  data->bounds = {0, 0, 100, 100};
  return data;
}

class RenderCache : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = stage::TextEngine::open(DIST_DIR);
    ASSERT_TRUE(opened.ok()) << opened.error().describe();
    text = std::move(*opened);
    stage = std::make_unique<stage::Stage>(stage::StageConfig{400, 300, 24}, stage::Services{});
    auto root = std::make_unique<Node>(*stage);
    leaf = root->addChild(std::make_unique<stage::Shape>(*stage, square({200, 30, 30, 255})));
    leaf->setPosition(20, 20);
    stage->setRoot(std::move(root));
    auto t = stage::OffscreenTarget::make(400, 300);
    ASSERT_TRUE(t.ok());
    target = std::move(*t);
    compositor = std::make_unique<Compositor>(target->renderer(), *text);
  }
  void TearDown() override { compositor.reset(); }

  const stage::Viewport view = stage::letterbox(400, 300, 400, 300);
  uint32_t pixel(int x, int y) {
    SDL_Surface* s = target->finish();
    return static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xffffff;
  }

  std::unique_ptr<stage::TextEngine> text;
  std::unique_ptr<stage::Stage> stage;
  std::unique_ptr<stage::OffscreenTarget> target;
  std::unique_ptr<Compositor> compositor;
  Node* leaf = nullptr;
};

TEST_F(RenderCache, ComposesOnlyWhenSomethingChanged) {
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

TEST_F(RenderCache, ZoomedLeafIsRasterizedAfreshOnceItsScaleRests) {
  compositor->compose(*stage, view, 0);
  for (double t = 10, s = 1.5; s <= 3; t += 16, s += 0.5) {
    leaf->setScale(s);
    compositor->compose(*stage, view, t);
  }
  EXPECT_EQ(compositor->cache().rasterizations(), 1u) << "while zooming the old texture serves";
  double rested = 58 + LeafCache::kRestMs;
  EXPECT_FALSE(compositor->needsFrame(*stage, view, rested - 20));
  EXPECT_TRUE(compositor->needsFrame(*stage, view, rested));
  compositor->compose(*stage, view, rested);
  EXPECT_EQ(compositor->cache().rasterizations(), 2u);
  EXPECT_FALSE(compositor->needsFrame(*stage, view, rested + 1000));
  EXPECT_EQ(pixel(20 + 299, 20 + 150), 0xc81e1eu) << "drawn at three times its size";
}

TEST_F(RenderCache, HiddenLeavesAreNotDrawnAndGoneOnesAreDropped) {
  compositor->compose(*stage, view, 0);
  EXPECT_EQ(pixel(50, 50), 0xc81e1eu);
  leaf->setVisible(false);
  compositor->compose(*stage, view, 1);
  EXPECT_EQ(pixel(50, 50), 0xffffffu);
  EXPECT_EQ(compositor->cache().size(), 1u) << "a hidden leaf in the tree keeps its texture";

  stage->root()->discardChild(leaf);
  stage->flushTrash();
  // A new node may reuse the freed address; it must not inherit the old texture.
  Node* other =
      stage->root()->addChild(std::make_unique<stage::Shape>(*stage, square({30, 30, 200, 255})));
  compositor->compose(*stage, view, 2);
  EXPECT_EQ(pixel(50, 50), 0x1e1ec8u);
  EXPECT_EQ(compositor->cache().size(), 1u);
  EXPECT_NE(other->id(), 0u);
}

}  // namespace
