#pragma once
// Draws each leaf as a texture quad through an SDL renderer: the path for a GPU renderer, where
// the blending is the hardware's. Rotation, scale and mirror images; a skew is drawn without it.
#include <vector>

#include "stage/render/draw_backend.h"

namespace stage {

class SdlBackend : public DrawBackend {
 public:
  explicit SdlBackend(SDL_Renderer* renderer);

  int maxImageSide() const override { return maxSide_; }
  std::optional<LeafImage> adopt(LeafRaster raster) override;
  // The renderer's buffers are swapped on present: every frame is drawn whole.
  bool keepsFrame() const override { return false; }
  void begin(int outputWidth, int outputHeight, const SDL_Rect& stage, const Damage& damage,
             Color paper) override;
  void draw(const LeafImage& image, const Matrix& toOutput, Sampling sampling,
            double alpha) override;
  void pushClip(const std::vector<Rect>& outputRects) override;
  void popClip() override;
  void fill(const Rect& outputRect, Color color, double alpha) override;
  void end() override;

 private:
  void apply(const SDL_Rect& r);
  void drawOnce(SDL_Texture* tex, const LeafImage& image, const Matrix& toOutput, bool aligned,
                double alpha);

  SDL_Renderer* renderer_;
  int maxSide_;
  SDL_Rect stage_{};
  std::vector<std::vector<SDL_Rect>> clips_;  // each the intersection with those below
};

}  // namespace stage
