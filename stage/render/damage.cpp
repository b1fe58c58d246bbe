/*
 * Gathers a frame's changed areas into a short list of whole-pixel rectangles. Fractional ones are
 * grown, cut to the output and passed to the integer add, which merges neighbours and bounds the
 * list's length. The queries read that list, where no two rectangles lie near each other.
 */
#include "stage/render/damage.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {

// Rectangles this close are copied as one: the seam between them is cheaper than two copies.
constexpr int kMergeGap = 8;

bool near(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x <= b.x + b.w + kMergeGap && b.x <= a.x + a.w + kMergeGap &&
         a.y <= b.y + b.h + kMergeGap && b.y <= a.y + a.h + kMergeGap;
}

SDL_Rect united(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

}  // namespace

Damage Damage::whole(int width, int height) {
  Damage d;
  if (width > 0 && height > 0) d.rects_.push_back({0, 0, width, height});
  return d;
}

void Damage::add(const Rect& r, int outputWidth, int outputHeight) {
  if (r.empty()) return;
  // Rounding outwards takes in partly touched pixels: x 10.2 with width 5 covers columns 10 to 15,
  // six wide.
  int x0 = std::max(0, int(std::floor(r.x))), y0 = std::max(0, int(std::floor(r.y)));
  int x1 = std::min(outputWidth, int(std::ceil(r.x + r.w)));
  int y1 = std::min(outputHeight, int(std::ceil(r.y + r.h)));
  if (x1 > x0 && y1 > y0) add(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
}

void Damage::add(SDL_Rect r) {
  if (r.w <= 0 || r.h <= 0) return;
  // A merged rectangle may now reach others: take them in until none is near.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = rects_.begin(); it != rects_.end(); ++it) {
      if (near(*it, r)) {
        r = united(*it, r);
        rects_.erase(it);
        merged = true;
        break;
      }
    }
  }
  rects_.push_back(r);
  // A ninth rectangle collapses the list into one box, which may also cover unchanged pixels.
  if (rects_.size() > kMaxRects) {
    SDL_Rect all = rects_.front();
    for (const SDL_Rect& o : rects_) all = united(all, o);
    rects_.assign(1, all);
  }
}

bool Damage::intersects(const Rect& r) const {
  for (const SDL_Rect& d : rects_) {
    if (r.x < d.x + d.w && d.x < r.x + r.w && r.y < d.y + d.h && d.y < r.y + r.h) return true;
  }
  return false;
}

long long Damage::area() const {
  long long a = 0;
  // No pixel counts twice, since add merges overlapping rectangles; widening before the product
  // avoids int overflow.
  for (const SDL_Rect& d : rects_) a += static_cast<long long>(d.w) * d.h;
  return a;
}

}  // namespace stage
