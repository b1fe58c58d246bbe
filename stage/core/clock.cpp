/*
 * Moves a millisecond clock forward and fires the hooks and animations due on the way.
 * advanceTime() steps through the frame times up to its target, advanceFrames() counts frames
 * instead, and posted tasks wait for runPosted().
 */
#include "stage/core/clock.h"

#include <algorithm>

namespace stage {

void Clock::advanceTime(double ms) {
  double frameMs = 1000.0 / fps_;
  double target = nowMs_ + ms;
  // The 1e-9 absorbs rounding in the summed frame times. At 25 fps, a first call with 100 ms runs
  // frames at 40 and 80 and leaves 20 ms towards the next.
  while (lastFrameMs_ + frameMs <= target + 1e-9) {
    lastFrameMs_ += frameMs;
    nowMs_ = std::max(nowMs_, lastFrameMs_);
    hooks_.frame();
    runAnimations();
  }
  nowMs_ = std::max(nowMs_, target);
  runAnimations();
}

void Clock::advanceFrames(int n) {
  double frameMs = 1000.0 / fps_;
  for (int i = 0; i < n; ++i) {
    nowMs_ += frameMs;
    lastFrameMs_ = nowMs_;
    hooks_.frame();
    runAnimations();
  }
}

void Clock::animate(Animation a) {
  animations_.push_back(std::move(a));
  hooks_.changed();
}

void Clock::runAnimations() {
  if (animations_.empty()) return;
  // Moved out first because an animation may call animate() while it runs, and that push would
  // invalidate this loop. New ones first run on the next pass.
  auto running = std::move(animations_);
  animations_.clear();
  for (auto& a : running) {
    if (a(nowMs_)) animations_.push_back(std::move(a));
  }
  hooks_.changed();
  hooks_.settled();
}

void Clock::post(Task task) {
  posted_.push_back(std::move(task));
}

void Clock::runPosted() {
  // A task posted by a task lands in the emptied list and waits for the next call, so this loop
  // ends.
  auto tasks = std::move(posted_);
  posted_.clear();
  for (auto& t : tasks) t();
  hooks_.settled();
}

}  // namespace stage
