#include "stage/window/frame_log.h"

#include <SDL.h>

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
  for (auto [wall, cpu] : frames_) out << wall << ' ' << cpu << '\n';
}

void FrameLog::start() {
  wallStart_ = wallMs();
  cpuStart_ = std::clock();
}

void FrameLog::finish() {
  // Every thread's time: a software GL spreads its work over threads of its own.
  double cpu = double(std::clock() - cpuStart_) * 1000.0 / CLOCKS_PER_SEC;
  frames_.emplace_back(wallMs() - wallStart_, cpu);
}

}  // namespace stage
