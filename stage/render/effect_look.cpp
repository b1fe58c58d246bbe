/*
 * Turns a running effect's progress into a matrix, an opacity, a list of clip rectangles or a
 * burst, in the node's local units. The look is computed afresh from the effect and the time, with
 * no state kept between calls, so the same moment gives the same look. Some kinds follow progress
 * directly, others an eased value that starts fast and slows down.
 */
#include "stage/render/effect_look.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {

constexpr int kBlinds = 8;
constexpr int kIrisBands = 40;
constexpr int kDissolveColumns = 18, kDissolveRows = 24;

double easeOut(double t) {
  return 1 - (1 - t) * (1 - t);
}

// Scales and turns about the area's centre.
Matrix aboutCentre(const Rect& area, double sx, double sy, double degrees) {
  Point c = area.centre();
  // The rightmost matrix applies first: the centre goes to the origin, is scaled and turned there,
  // then moves back.
  return Matrix::of(c.x, c.y, 1, 1, 0) * Matrix::of(0, 0, sx, sy, degrees) *
         Matrix::of(-c.x, -c.y, 1, 1, 0);
}

// Each cell's moment of appearing, spread evenly and shuffled by the seed.
double cellThreshold(uint32_t seed, int cell) {
  uint32_t h = seed ^ (static_cast<uint32_t>(cell) * 2654435761u);
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  h *= 3266489917u;
  h ^= h >> 16;
  return (h % 1000) / 1000.0;
}

}  // namespace

EffectLook effectLook(const RunningEffect& e, double nowMs) {
  double t = e.progress(nowMs);
  const Rect& a = e.area;
  EffectLook look;
  // A finished effect, or one without an area, leaves the default look: opaque, unclipped and
  // without a burst.
  if (t >= 1 || a.empty()) return look;
  double eased = easeOut(t);
  switch (e.kind) {
    case EffectKind::Blinds: {
      look.clipped = true;
      double slat = a.h / kBlinds;
      // Each slat opens downwards from its own top: in an area 400 high, slats are 50 apart and
      // show 25 each at t = 0.5.
      for (int i = 0; i < kBlinds; ++i) look.clip.push_back({a.x, a.y + i * slat, a.w, slat * t});
      break;
    }
    case EffectKind::Fade:
      look.alpha = t;
      break;
    case EffectKind::Fly:
      // From the left, as the next page of a right-to-left book comes in.
      look.transform = Matrix::of(-(1 - eased) * a.w * 1.2, 0, 1, 1, 0);
      break;
    case EffectKind::Iris: {
      look.clipped = true;
      Point c = a.centre();
      // At full size the radius is half the diagonal, so the circle reaches the corners: 250 for
      // an area of 300 by 400.
      double radius = eased * std::hypot(a.w, a.h) / 2;
      double band = 2 * radius / kIrisBands;
      for (int i = 0; i < kIrisBands; ++i) {
        double yMid = c.y - radius + (i + 0.5) * band;
        double half = std::sqrt(std::max(0.0, radius * radius - (yMid - c.y) * (yMid - c.y)));
        // At t = 0 the radius is zero and no band is added, so the empty clip hides everything.
        if (half > 0) look.clip.push_back({c.x - half, yMid - band / 2, 2 * half, band});
      }
      break;
    }
    case EffectKind::Photo:
      // Blinding for a moment, then the page develops out of the glare.
      look.burst = t < 0.15 ? 1 : (1 - t) / 0.85;
      look.alpha = std::min(1.0, 0.3 + t);
      break;
    case EffectKind::PixelDissolve: {
      look.clipped = true;
      double cw = a.w / kDissolveColumns, ch = a.h / kDissolveRows;
      for (int row = 0; row < kDissolveRows; ++row) {
        for (int col = 0; col < kDissolveColumns; ++col) {
          // A cell's threshold stays the same throughout the effect, so a cell once shown stays
          // shown as t grows.
          if (cellThreshold(e.seed, row * kDissolveColumns + col) < t)
            look.clip.push_back({a.x + col * cw, a.y + row * ch, cw, ch});
        }
      }
      break;
    }
    case EffectKind::Rotate:
      look.transform =
          aboutCentre(a, std::max(eased, 0.01), std::max(eased, 0.01), -(1 - eased) * 180);
      look.alpha = t;
      break;
    case EffectKind::Squeeze:
      // The floor of 0.01 keeps the width from collapsing to zero at the start, which would leave
      // a matrix without an inverse.
      look.transform = aboutCentre(a, std::max(eased, 0.01), 1, 0);
      break;
    case EffectKind::Wipe:
      // Uncovered from the right edge leftwards, the way the book reads.
      look.clipped = true;
      look.clip.push_back({a.x + a.w * (1 - eased), a.y, a.w * eased, a.h});
      break;
    case EffectKind::Zoom:
      look.transform = aboutCentre(a, std::max(eased, 0.01), std::max(eased, 0.01), 0);
      break;
  }
  return look;
}

}  // namespace stage
