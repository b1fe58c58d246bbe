// The two drawing backends show the same scene alike: the GPU path (SDL textures) and the path
// without a GPU (Cairo in memory) differ by anti-aliasing at most, turned and faded leaves
// included.
#include <gtest/gtest.h>

#include "stage/movie/behaviours.h"
#include "stage/player.h"
#include "stage/render/compositor.h"
#include "stage/text/text_engine.h"
#include "tests/render_images.h"
#include "tests/render_outputs.h"

namespace {

testing_support::Image composed(const std::string& backend, stage::Stage& stage,
                                stage::TextEngine& text) {
  constexpr int kW = 640, kH = 400;
  auto output = testing_support::makeRenderOutput(backend, kW, kH);
  testing_support::Image img{kW, kH, {}};
  if (!output) return img;
  {
    stage::Compositor compositor(output->backend(), text);
    compositor.compose(stage, stage::letterbox(kW, kH, kW, kH), 0);
  }
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) img.pixels.push_back(output->pixel(x, y));
  }
  return img;
}

TEST(RenderBackends, DrawTheSceneAlike) {
  auto text = stage::TextEngine::open(DIST_DIR);
  ASSERT_TRUE(text.ok()) << text.error().describe();
  stage::AppFolder files{std::string(FIXTURES_DIR) + "/render/"};
  stage::BehaviourRegistry registry;
  stage::Player player(files, registry, stage::Services{.text = text->get()});
  ASSERT_TRUE(player.open("scene.movie"));
  auto gpu = composed("sdl", player.stage(), **text);
  auto memory = composed("cairo", player.stage(), **text);
  ASSERT_EQ(gpu.pixels.size(), memory.pixels.size());
  testing_support::Difference d = testing_support::compare(gpu, memory);
  EXPECT_LT(d.meanPerChannel, 0.6);
  EXPECT_LT(d.strayShare, 0.0015);
}

}  // namespace
