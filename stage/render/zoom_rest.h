#pragma once
// When a leaf shown at another scale (a zoom) is rasterized again. While the scale moves, its
// old image is resampled; once the scale has stayed put for kRestMs it is rasterized at the new
// one. Under a transition effect every frame has another scale: the rest counts from its end.
#include <optional>

namespace stage {

class ZoomRest {
 public:
  static constexpr double kRestMs = 150;
  enum class Step {
    Keep,               // draw the image there is
    Rasterize,          // afresh at the scale asked for
    RasterizeOwnScale,  // afresh at the image's own scale (a partial image that no longer
                        // covers what shows), the rest still counted
  };
  // `imageScale`: what the image there was asked for; `uncovered`: it is partial and no longer
  // covers what shows.
  Step next(double imageScale, double scale, double nowMs, bool moving, bool uncovered);
  // The image is at the scale asked for now (made afresh, taken from the store, or not shown).
  void settle() { pending_ = false; }
  bool pending() const { return pending_; }
  std::optional<double> due() const {
    return pending_ ? std::optional<double>(since_ + kRestMs) : std::nullopt;
  }

 private:
  void await(double scale, double nowMs);

  double scale_ = 0, since_ = 0;
  bool pending_ = false;
};

}  // namespace stage
