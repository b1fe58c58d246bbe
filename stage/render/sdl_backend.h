#pragma once
// Draws each leaf as a texture quad through an SDL renderer: the path for a GPU renderer, where
// the blending is the hardware's. Rotation, scale and mirror images; a skew is drawn without it.
#include "stage/render/draw_backend.h"

namespace stage {

class SdlBackend : public DrawBackend {
 public:
  explicit SdlBackend(SDL_Renderer* renderer);

  int maxImageSide() const override { return maxSide_; }
  std::optional<LeafImage> adopt(LeafRaster raster) override;
  // The renderer's buffers are swapped on present: every frame is drawn whole.
  bool keepsFrame() const override { return false; }
  void begin(int outputWidth, int outputHeight, const SDL_Rect& stage,
             const Damage& damage) override;
  void draw(const LeafImage& image, const Matrix& toOutput, bool aligned, double alpha) override;
  void end() override;

 private:
  SDL_Renderer* renderer_;
  int maxSide_;
};

}  // namespace stage
