#pragma once
// Tells swipes, pinches and double taps from raw touch points. It only watches: the first finger
// still drives the pointer, so a one-finger drag or tap works as with a mouse.
#include <cstdint>
#include <map>
#include <optional>

#include "stage/display/node.h"

namespace stage {

class GestureTracker {
 public:
  static constexpr double kSwipeMin = 60;  // stage units along x
  static constexpr double kSwipeMaxMs = 800;
  static constexpr double kPinchRatio = 1.3;  // spread change for one pinch step
  static constexpr double kTapSlop = 20;      // units a tap may wander
  static constexpr double kDoubleTapMs = 350, kDoubleTapSlop = 40;

  void down(int64_t id, Point p, double nowMs);
  void move(int64_t id, Point p);
  // The gesture that the lift completes, if any.
  std::optional<Gesture> up(int64_t id, Point p, double nowMs);
  size_t fingers() const { return fingers_.size(); }

 private:
  struct Finger {
    Point start, at;
  };
  std::optional<Gesture> twoFingerGesture() const;

  std::map<int64_t, Finger> fingers_;
  Point firstStart_;
  double startMs_ = 0;
  int most_ = 0;          // fingers down at once in this touch
  double spread0_ = 0;    // distance of the two fingers when the second came down
  bool decided_ = false;  // this touch has given its gesture
  std::optional<Point> lastTap_;
  double lastTapMs_ = -1e9;
};

}  // namespace stage
