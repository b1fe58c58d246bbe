/*
 * Times each frame by wall clock, processor time and steady clock, keeps the rows in memory and
 * writes them out in the destructor. finish() and wait() both measure from the last start(), so
 * that call has to come first.
 */
#include "stage/window/frame_log.h"

#include <SDL.h>

#include <chrono>
#include <fstream>

namespace stage {

namespace {

double wallMs() {
  return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

}  // namespace

std::optional<FrameLog> FrameLog::fromEnvironment() {
  const char* file = SDL_getenv(kFrameLogVariable);
  if (!file || !*file) return std::nullopt;
  return FrameLog(file);
}

FrameLog::~FrameLog() {
  if (file_.empty()) return;  // moved from
  std::ofstream out(file_);
  out.precision(12);
  for (const Frame& f : frames_)
    out << f.wall << ' ' << f.cpu << ' ' << f.start << ' ' << f.shown << '\n';
}

void FrameLog::start() {
  wallStart_ = wallMs();
  steadyStart_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  cpuStart_ = std::clock();
}

void FrameLog::finish() {
  // Every thread's time: a software GL spreads its work over threads of its own.
  double cpu = double(std::clock() - cpuStart_) * 1000.0 / CLOCKS_PER_SEC;
  double now = wallMs();
  // If a waiting turn began at 100 and the frame's own turn runs from 120 to 130, wall is 10 and
  // shown is 30.
  frames_.push_back(
      {now - wallStart_, cpu, steadyStart_, now - waitingSince_.value_or(wallStart_)});
  waitingSince_.reset();
}

void FrameLog::wait() {
  if (waitingSince_) return;
  // finish() clears waitingSince_, so the start is saved before it and put back after.
  std::optional<double> since = wallStart_;
  finish();
  waitingSince_ = since;
}

}  // namespace stage
