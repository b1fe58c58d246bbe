// The text engine drawing on several threads at once, as the raster pool draws new screens'
// texts, and taking in a font map while a helper draws.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "stage/text/text_engine.h"
#include "tests/text_engine_fixture.h"

namespace {

class TextEngineThreadsTest : public testing_support::TextEngineFixture {
 protected:
  stage::TextDrawing drawing(std::string text, std::string face, double size, bool bold = false) {
    stage::TextStyle s;
    s.face = std::move(face), s.size = size, s.bold = bold;
    return engine->drawingOf(block(std::move(text), std::move(s), 400, false));
  }

  static constexpr int kW = 300, kH = 60;

  // The drawing put down alone on a cleared surface of kW x kH.
  std::vector<unsigned char> pixels(cairo_surface_t* s, const stage::TextDrawing& d) {
    cairo_t* cr = cairo_create(s);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, 0, 10);
    engine->draw(cr, d);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* p = cairo_image_surface_get_data(s);
    return std::vector<unsigned char>(p, p + cairo_image_surface_get_stride(s) * kH);
  }
};

// Blocks drawn on several threads at once, as the raster pool draws new screens' texts: faces
// shared between them, each draw switching faces, every draw giving the pixels the block gives
// drawn alone. Cairo 1.16 aborted when a face's font at one size lost its last user on one thread
// while another thread drew with it.
TEST_F(TextEngineThreadsTest, BlocksDrawnOnSeveralThreadsAtOnceGiveThePixelsTheyGiveAlone) {
  std::vector<stage::TextDrawing> drawings;
  for (int size = 10; size < 40; size += 3) {
    for (const char* face : {"Arial", "Simplified Arabic", "Traditional Arabic"}) {
      drawings.push_back(drawing("Kestrand مصر 12 النيل", face, size, size % 2));
    }
  }
  auto drawn = [&](cairo_surface_t* s, const stage::TextDrawing& d) { return pixels(s, d); };
  std::vector<std::vector<unsigned char>> alone;
  cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  for (const auto& d : drawings) alone.push_back(drawn(own, d));
  cairo_surface_destroy(own);
  std::atomic<int> differing{0};
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([&, k] {
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
      for (int round = 0; round < 400; ++round) {
        size_t i = (round * 7 + k * 5) % drawings.size();
        if (drawn(s, drawings[i]) != alone[i]) ++differing;
      }
      cairo_surface_destroy(s);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(differing.load(), 0);
  // Every one draws something: a blank draw would pass the comparison too.
  for (const auto& pixels : alone)
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](unsigned char c) { return c != 0; }));
}

// The font map edited and taken in while a helper draws a screen's text: the draw under way
// finishes first, and a drawing taken before keeps the faces it was laid out with (they were
// freed under it).
TEST_F(TextEngineThreadsTest, AMapTakenInWhileAHelperDrawsLeavesItsDrawingWhole) {
  stage::TextDrawing d = drawing("مصر Nile", "Simplified Arabic", 24);
  cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  const std::vector<unsigned char> alone = pixels(own, d);
  std::atomic<bool> stop{false};
  std::atomic<int> draws{0}, differing{0};
  std::thread helper([&] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    for (; !stop || draws == 0; ++draws)
      if (pixels(s, d) != alone) ++differing;
    cairo_surface_destroy(s);
  });
  for (int i = 0; i < 3; ++i) engine->adopt(testing_support::appTextEngine());
  stop = true;
  helper.join();
  EXPECT_EQ(differing.load(), 0);
  EXPECT_EQ(pixels(own, d), alone);
  cairo_surface_destroy(own);
  EXPECT_TRUE(std::any_of(alone.begin(), alone.end(), [](unsigned char c) { return c != 0; }));
}

}  // namespace
