#pragma once
// The parts of the output a frame changes, in whole output pixels. Nearby rectangles merge, and
// many small ones become their bounding box: a few larger copies cost less than many tiny ones.
#include <SDL.h>

#include <vector>

#include "stage/core/geometry.h"

namespace stage {

class Damage {
 public:
  static constexpr size_t kMaxRects = 8;

  // The whole output.
  static Damage whole(int width, int height);

  // Grows `r` out to whole pixels and keeps what falls on the output.
  void add(const Rect& r, int outputWidth, int outputHeight);
  void add(SDL_Rect r);
  bool empty() const { return rects_.empty(); }
  const std::vector<SDL_Rect>& rects() const { return rects_; }
  bool intersects(const Rect& r) const;
  long long area() const;

 private:
  std::vector<SDL_Rect> rects_;
};

}  // namespace stage
