#pragma once
// The real application in a real window under Xvfb, measured from outside: a screen of a given size
// with a window manager, what shows on it, and processes started on it. What the window benchmarks
// share.
#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/process.h"

struct _XDisplay;  // Xlib's Display; its header names a Screen of its own

namespace xvfb_bench {

// The stage's own size, as the driver draws it.
inline constexpr int kStageWidth = 1280, kStageHeight = 800;
// Peak memory is read this long after the home screen shows, once the sound device is open.
inline constexpr auto kSettle = std::chrono::milliseconds(400);

using Clock = std::chrono::steady_clock;

double steadyMs(Clock::time_point t);

template <class Pred>
bool waitFor(Pred pred, double seconds) {
  auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < until) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

std::unique_ptr<tools::Child> spawn(
    const std::string& display, const std::vector<std::string>& argv,
    const std::vector<std::pair<std::string, std::string>>& env = {});
void stop(std::unique_ptr<tools::Child>& child);
double peakMiB(pid_t pid);

// Seven cold processes, each timed once by the benchmark itself, in milliseconds.
void sevenColdRuns(benchmark::internal::Benchmark* b);

// The screen's size a benchmark runs at, from its first two arguments.
int width(const benchmark::State& state);
int height(const benchmark::State& state);

struct Sample {
  int x, y;
  unsigned long rgb;
};

// Where a stage point shows on a full-screen window of the screen's size: letterboxed.
struct Placement {
  double scale, x0, y0;
  Placement(int w, int h)
      : scale(std::min(double(w) / kStageWidth, double(h) / kStageHeight)),
        x0((w - kStageWidth * scale) / 2),
        y0((h - kStageHeight * scale) / 2) {}
  int x(double stageX) const { return int(x0 + stageX * scale); }
  int y(double stageY) const { return int(y0 + stageY * scale); }
};

// An Xvfb screen of a given size with a window manager, for one benchmark.
class Screen {
 public:
  Screen(int width, int height);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  bool ok() const { return x_ != nullptr; }
  const std::string& display() const { return display_; }
  const Placement& place() const { return place_; }

  // Whether every sample's point shows its colour, give or take a little.
  bool shows(const std::vector<Sample>& samples) const;
  bool black() const { return shows({{width_ / 2, height_ / 2, 0}}); }

  // A press at a stage point, as the pupil makes it.
  bool click(double stageX, double stageY) const {
    return xdotool(at(stageX, stageY) + " click 1");
  }
  bool xdotool(const std::string& args) const;
  std::string at(double stageX, double stageY) const {
    return "mousemove " + std::to_string(place_.x(stageX)) + " " + std::to_string(place_.y(stageY));
  }

 private:
  int width_, height_;
  Placement place_;
  std::string display_;
  std::unique_ptr<tools::Child> xvfb_, wm_;
  _XDisplay* x_ = nullptr;
};

// COURSEWARE_APP names another build to measure, for before and after; its own driver shows
// where its controls stand and what its screens look like.
std::string appPath();
std::string driverPath();
// Runs the headless driver over `commands`, one answer line each.
std::vector<std::string> drive(const std::string& commands);

// Points of a stage region on a grid whose neighbourhood is one colour in the driver's drawing
// after `commands` (and another colour after `unlike`, if given), placed on the screen: a crisper
// drawing at another size shows them alike.
std::vector<Sample> samplesAfter(const std::string& commands, const Placement& place, double rx,
                                 double ry, double rw, double rh,
                                 const std::optional<std::string>& unlike = std::nullopt);
std::string hex(unsigned long rgb);

// Where the pupil presses, found by the driver (stage units).
struct Controls {
  enum {
    Section1,
    Section2,
    Section3,
    Section4,
    SummaryNext,
    SummaryPrevious,
    Home,
    Book,
    BookZoomIn,
    BookNext,
    Count
  };
  static constexpr int BookShelf = Section4;
  double x[Count] = {}, y[Count] = {};
  bool found = false;
};

// From home to the textbook's first page, as driver commands.
extern const char* const kBookCommands;

Controls findControls();

}  // namespace xvfb_bench
