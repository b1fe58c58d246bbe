// The two drawing backends show the same scene alike: the GPU path (SDL textures) and the path
// without a GPU (Cairo in memory) differ by anti-aliasing at most, turned and faded leaves
// included.
#include <gtest/gtest.h>

#include <algorithm>

#include "stage/movie/behaviours.h"
#include "stage/player.h"
#include "stage/render/compositor.h"
#include "stage/text/text_engine.h"
#include "tests/render_images.h"
#include "tests/render_outputs.h"

namespace {

testing_support::Image composed(const std::string& backend, stage::Stage& stage,
                                stage::TextEngine& text, int width = 640, int height = 400) {
  auto output = testing_support::makeRenderOutput(backend, width, height);
  testing_support::Image img{width, height, {}};
  if (!output) return img;
  {
    stage::Compositor compositor(output->backend(), text);
    compositor.compose(stage, stage::letterbox(640, 400, width, height), 0);
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) img.pixels.push_back(output->pixel(x, y));
  }
  return img;
}

// The pixels of `img` in columns [x0, x1) that are not the white paper, as a rectangle.
SDL_Rect inked(const testing_support::Image& img, int x0, int x1) {
  int left = x1, right = x0, top = img.height, bottom = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = x0; x < x1; ++x) {
      if ((img.at(x, y) & 0xffffff) == 0xffffff) continue;
      left = std::min(left, x), right = std::max(right, x + 1);
      top = std::min(top, y), bottom = std::max(bottom, y + 1);
    }
  }
  return {left, top, right - left, bottom - top};
}

// A movie of the render fixtures played with the application's faces; `error` says why not.
struct RenderFixture {
  explicit RenderFixture(const std::string& movie) {
    auto opened = stage::TextEngine::open(DIST_DIR);
    if (!opened) {
      error = opened.error().describe();
      return;
    }
    text = std::move(*opened);
    player = std::make_unique<stage::Player>(files, registry, stage::Services{.text = text.get()});
    if (!player->open(movie)) error = movie + " does not open";
  }
  std::unique_ptr<stage::TextEngine> text;
  stage::AppFolder files{std::string(FIXTURES_DIR) + "/render/"};
  stage::BehaviourRegistry registry;
  std::unique_ptr<stage::Player> player;
  std::string error;
};

TEST(RenderBackends, DrawTheSceneAlike) {
  RenderFixture f("scene.movie");
  ASSERT_EQ(f.error, "");
  auto gpu = composed("sdl", f.player->stage(), *f.text);
  auto memory = composed("cairo", f.player->stage(), *f.text);
  ASSERT_EQ(gpu.pixels.size(), memory.pixels.size());
  testing_support::Difference d = testing_support::compare(gpu, memory);
  EXPECT_LT(d.meanPerChannel, 0.6);
  EXPECT_LT(d.strayShare, 0.0015);
}

// A drawing mirrored at rest (read from the right) lands pixel for pixel like its upright self,
// flipped: not resampled on the half pixels its place falls on at 2.7 pixels a unit.
TEST(RenderBackends, AMirroredDrawingAtRestIsTheUprightOneFlippedPixelForPixel) {
  RenderFixture f("mirror.movie");
  ASSERT_EQ(f.error, "");
  for (const char* backend : {"cairo", "sdl"}) {
    SCOPED_TRACE(backend);
    testing_support::Image img = composed(backend, f.player->stage(), *f.text, 1728, 1080);
    SDL_Rect upright = inked(img, 0, img.width / 2),
             mirrored = inked(img, img.width / 2, img.width);
    ASSERT_GT(upright.w, 500);
    ASSERT_EQ(upright.w, mirrored.w);
    ASSERT_EQ(upright.h, mirrored.h);
    ASSERT_EQ(upright.y, mirrored.y);
    int differing = 0;
    for (int y = upright.y; y < upright.y + upright.h; ++y) {
      for (int x = 0; x < upright.w; ++x) {
        differing += img.at(upright.x + x, y) != img.at(mirrored.x + mirrored.w - 1 - x, y);
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
