#pragma once
// What each frame the window drew cost, written out when the window closes: for measuring the
// real window from outside (benchmarks), off unless the environment names a file.
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace stage {

// The variable naming the file; each line is "wall_ms cpu_ms start_ms shown_ms" of one drawn frame,
// the start on the steady clock (CLOCK_MONOTONIC), so that a benchmark outside can tell which of
// its own steps a frame belongs to. A turn that started a new screen's images and left the frame
// before it up is a line of its own; the frame that then shows the screen gives, as `shown_ms`,
// the time since that turn started (otherwise its own wall time).
inline constexpr const char* kFrameLogVariable = "STAGE_FRAME_LOG";

class FrameLog {
 public:
  static std::optional<FrameLog> fromEnvironment();
  FrameLog(FrameLog&&) = default;
  FrameLog& operator=(FrameLog&&) = default;
  ~FrameLog();

  void start();   // the frame's work begins
  void finish();  // its pixels are on the screen
  void wait();    // its pixels wait for images made beside the loop; later turns belong to it

 private:
  explicit FrameLog(std::string file) : file_(std::move(file)) {}
  std::string file_;
  double wallStart_ = 0, steadyStart_ = 0;
  std::optional<double> waitingSince_;  // the wall time the turn that started the wait began
  std::clock_t cpuStart_ = 0;
  struct Frame {
    double wall, cpu, start, shown;
  };
  std::vector<Frame> frames_;
};

}  // namespace stage
