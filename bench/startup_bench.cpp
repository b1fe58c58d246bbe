// Start-up of the real application under Xvfb: from the process start to the first frame on the
// screen, seen as the centre pixel of the screen turning from the black root to the stage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

pid_t spawn(const std::string& display, const char* path, const char* arg = nullptr) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execlp(path, path, arg, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

unsigned long centrePixel(Display* d) {
  XImage* img =
      XGetImage(d, DefaultRootWindow(d), kWidth / 2, kHeight / 2, 1, 1, AllPlanes, ZPixmap);
  if (!img) return 0;
  unsigned long p = XGetPixel(img, 0, 0) & 0xffffff;
  XDestroyImage(img);
  return p;
}

template <class Pred>
bool waitFor(Pred pred, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

void BM_StartToFirstFrameUnderXvfb(benchmark::State& state) {
  std::string display = ":" + std::to_string(90 + getpid() % 100);
  std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
  pid_t xvfb = fork();
  if (xvfb == 0) {
    execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-br", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  Display* d = nullptr;
  waitFor([&] { return (d = XOpenDisplay(display.c_str())) != nullptr; }, 5);
  if (!d) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return state.SkipWithError("Xvfb did not start");
  }
  pid_t wm = spawn(display, "matchbox-window-manager");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    pid_t app = spawn(display, APP_PATH);
    bool drawn = waitFor([&] { return centrePixel(d) != 0; }, 10);
    auto shown = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    kill(app, SIGTERM);
    waitpid(app, nullptr, 0);
    waitFor([&] { return centrePixel(d) == 0; }, 5);
    if (!drawn) {
      state.SkipWithError("no frame appeared");
      break;
    }
  }
  XCloseDisplay(d);
  kill(wm, SIGTERM);
  kill(xvfb, SIGTERM);
  waitpid(wm, nullptr, 0);
  waitpid(xvfb, nullptr, 0);
}
BENCHMARK(BM_StartToFirstFrameUnderXvfb)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace
