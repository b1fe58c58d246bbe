#pragma once
// The runtime's time: the timeline moves at the frame rate, animations run on wall time, and work
// posted for a later turn of the loop runs on the same thread.
#include <cstddef>
#include <functional>
#include <vector>

namespace stage {

// Something driven by wall time (a transition effect); returns false once it has finished.
using Animation = std::function<bool(double nowMs)>;
using Task = std::function<void()>;

class Clock {
 public:
  struct Hooks {
    Task frame;    // one frame of the timeline falls due
    Task changed;  // an animation started or moved: the screen must show it
    Task settled;  // a turn of work finished: what it discarded may go now
  };
  Clock(double fps, Hooks hooks) : fps_(fps), hooks_(std::move(hooks)) {}

  double now() const { return nowMs_; }
  double fps() const { return fps_; }
  void advanceTime(double ms);  // runs the frames and animations that fall due
  void advanceFrames(int n);    // exactly n frames, the clock moving with them
  void animate(Animation a);
  size_t runningAnimations() const { return animations_.size(); }
  void post(Task task);
  void runPosted();
  bool hasPosted() const { return !posted_.empty(); }

 private:
  void runAnimations();

  double fps_;
  Hooks hooks_;
  std::vector<Task> posted_;
  std::vector<Animation> animations_;
  double nowMs_ = 0, lastFrameMs_ = 0;
};

}  // namespace stage
