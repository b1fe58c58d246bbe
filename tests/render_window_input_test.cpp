// The letterbox on displays of other shapes and densities, and touch mapped through it to the
// stage: one finger drives the pointer, a second one does not move it.
#include <gtest/gtest.h>

#include "stage/render/viewport.h"
#include "stage/window/pointer_input.h"

namespace {

struct LetterboxCase {
  int outputW, outputH;
  double scale, offsetX, offsetY;
};

TEST(RenderLetterbox, FitsTheStageWholeAndCentresIt) {
  const LetterboxCase cases[] = {
      {1600, 900, 1.125, 80, 0},  // wider than the stage: bars left and right
      {1024, 768, 0.8, 0, 64},    // taller: bars above and below
      {2560, 1600, 2, 0, 0},      // the same shape at twice the density
      {1280, 800, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.outputW) + "x" + std::to_string(c.outputH));
    stage::Viewport v = stage::letterbox(1280, 800, c.outputW, c.outputH);
    EXPECT_DOUBLE_EQ(v.scale, c.scale);
    EXPECT_DOUBLE_EQ(v.offsetX, c.offsetX);
    EXPECT_DOUBLE_EQ(v.offsetY, c.offsetY);
    stage::Point centre = v.toStage({c.outputW / 2.0, c.outputH / 2.0});
    EXPECT_DOUBLE_EQ(centre.x, 640);
    EXPECT_DOUBLE_EQ(centre.y, 400);
  }
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST(RenderTouch, FirstFingerDrivesThePointerInStageUnits) {
  stage::Stage st(stage::StageConfig{1280, 800, 24}, stage::Services{});
  stage::PointerInput input;
  stage::Viewport v = stage::letterbox(1280, 800, 1600, 900);
  // The stage's right edge is at 1520 of 1600 output pixels.
  ASSERT_TRUE(input.handle(finger(SDL_FINGERDOWN, 7, 1520 / 1600.f, 0.5f), st, v, nullptr));
  EXPECT_NEAR(st.pointer().x, 1280, 0.01);
  EXPECT_NEAR(st.pointer().y, 400, 0.01);
  input.handle(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), st, v, nullptr);
  input.handle(finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), st, v, nullptr);
  EXPECT_NEAR(st.pointer().x, 1280, 0.01) << "a second finger moved the pointer";
  input.handle(finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f), st, v, nullptr);
  EXPECT_NEAR(st.pointer().x, 640, 0.01);
  EXPECT_NEAR(st.pointer().y, 200, 0.01);
}

}  // namespace
