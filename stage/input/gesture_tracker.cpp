/*
 * Keeps where each finger came down and where it is now, and judges the touch when a finger lifts.
 * A touch lasts from the first finger down until none is left, and gives at most one gesture. Only
 * the last tap outlives it, as a double tap spans two touches.
 */
#include "stage/input/gesture_tracker.h"

#include <cmath>

namespace stage {

namespace {

double distance(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

std::optional<Gesture::Kind> swipeOf(double dx, double dy) {
  // With 60 across, 40 up or down still passes, since 1.5 * 40 = 60; 41 does not.
  if (std::abs(dx) < GestureTracker::kSwipeMin || std::abs(dx) < 1.5 * std::abs(dy)) {
    return std::nullopt;
  }
  return dx > 0 ? Gesture::SwipeRight : Gesture::SwipeLeft;
}

}  // namespace

void GestureTracker::down(int64_t id, Point p, double nowMs) {
  if (fingers_.empty()) {
    firstStart_ = p;
    startMs_ = nowMs;
    most_ = 0;
    decided_ = false;
  }
  fingers_[id] = {p, p};
  most_ = std::max(most_, static_cast<int>(fingers_.size()));
  if (fingers_.size() == 2) {
    auto it = fingers_.begin();
    Point a = it->second.at;
    Point b = (++it)->second.at;
    spread0_ = distance(a, b);
  }
}

void GestureTracker::move(int64_t id, Point p) {
  if (auto it = fingers_.find(id); it != fingers_.end()) it->second.at = p;
}

// Needs two fingers in the map, so up calls it before erasing the lifted one. Spread is judged
// before travel: from 100 to 140 is a ratio of 1.4, a pinch out even if both fingers also moved
// sideways.
std::optional<Gesture> GestureTracker::twoFingerGesture() const {
  auto it = fingers_.begin();
  const Finger& a = it->second;
  const Finger& b = (++it)->second;
  double spread = distance(a.at, b.at);
  if (spread0_ > 0 && spread / spread0_ >= kPinchRatio)
    return Gesture{Gesture::PinchOut, firstStart_, 2};
  if (spread0_ > 0 && spread0_ / std::max(spread, 1e-9) >= kPinchRatio)
    return Gesture{Gesture::PinchIn, firstStart_, 2};
  double dx = (a.at.x - a.start.x + b.at.x - b.start.x) / 2;
  double dy = (a.at.y - a.start.y + b.at.y - b.start.y) / 2;
  if (auto kind = swipeOf(dx, dy)) return Gesture{*kind, firstStart_, 2};
  return std::nullopt;
}

std::optional<Gesture> GestureTracker::up(int64_t id, Point p, double nowMs) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return std::nullopt;
  it->second.at = p;
  std::optional<Gesture> result;
  if (!decided_ && fingers_.size() == 2) {
    result = twoFingerGesture();
    decided_ = true;  // one step per pinch or swipe, whatever the other finger does next
  } else if (!decided_ && most_ == 1) {
    // Lifting one of three fingers reaches neither branch and leaves the touch undecided.
    Finger f = it->second;
    double dx = f.at.x - f.start.x, dy = f.at.y - f.start.y;
    if (auto kind = swipeOf(dx, dy); kind && nowMs - startMs_ <= kSwipeMaxMs) {
      result = Gesture{*kind, f.start, 1};
      lastTap_.reset();
    } else if (distance(f.at, f.start) <= kTapSlop) {
      if (lastTap_ && nowMs - lastTapMs_ <= kDoubleTapMs &&
          distance(*lastTap_, f.start) <= kDoubleTapSlop) {
        result = Gesture{Gesture::DoubleTap, f.start, 1};
        // Forgetting the pair makes a third quick tap the start of a new one.
        lastTap_.reset();
      } else {
        lastTap_ = f.start;
        lastTapMs_ = nowMs;
      }
    }
  }
  fingers_.erase(it);
  return result;
}

}  // namespace stage
