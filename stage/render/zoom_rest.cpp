/*
 * Decides whether a leaf's image is kept or made again, by how long the wanted scale has held
 * still.
 */
#include "stage/render/zoom_rest.h"

#include "stage/render/kept_images.h"

namespace stage {

void ZoomRest::await(double scale, double nowMs) {
  pending_ = true;
  scale_ = scale;
  since_ = nowMs;
}

ZoomRest::Step ZoomRest::next(double imageScale, double scale, double nowMs, bool moving,
                              bool uncovered) {
  if (moving) {
    if (!sameScale(imageScale, scale)) await(scale, nowMs);
    return Step::Keep;
  }
  if (sameScale(imageScale, scale)) {
    pending_ = false;
    return uncovered ? Step::Rasterize : Step::Keep;
  }
  // A new target scale restarts the count: first asked for at 1000 ms, it is rasterized from 1150
  // on.
  if (!pending_ || !sameScale(scale_, scale)) await(scale, nowMs);
  if (nowMs - since_ >= kRestMs) return Step::Rasterize;
  return uncovered ? Step::RasterizeOwnScale : Step::Keep;
}

}  // namespace stage
