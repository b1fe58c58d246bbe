#pragma once
// Each drawing backend with an output in memory, so that one test runs against both: SDL's
// renderer (the GPU path, here on its software renderer) and Cairo (snapshots, windows without
// GPU).
#include <cstdint>
#include <memory>
#include <string>

#include "stage/render/draw_backend.h"

namespace testing_support {

class RenderOutput {
 public:
  virtual ~RenderOutput() = default;
  virtual stage::DrawBackend& backend() = 0;
  // 0xRRGGBB of the frame last composed.
  virtual uint32_t pixel(int x, int y) = 0;
};

// "sdl" or "cairo"; nothing when the output cannot be made.
std::unique_ptr<RenderOutput> makeRenderOutput(const std::string& backend, int width, int height);

}  // namespace testing_support
