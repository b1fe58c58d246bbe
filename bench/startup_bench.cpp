// The real application in a real window under Xvfb, measured from outside, on either drawing
// path: the process start until the home screen's own colours are on the screen, paired in each
// repetition with SDL's floor (a program showing one cleared frame), with the peak resident
// memory of both; and the cost of each frame the window draws during section moves and page
// turns, as the window itself logs it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "stage/window/drawing_path.h"
#include "stage/window/frame_log.h"
#include "tools/process.h"

namespace {

// The stage's own size: the full-screen window shows it one to one.
constexpr int kWidth = 1280, kHeight = 800;
// Peak memory is read this long after the home screen shows, once the sound device is open.
constexpr auto kSettle = std::chrono::milliseconds(400);

using Clock = std::chrono::steady_clock;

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
    const std::vector<std::pair<std::string, std::string>>& env = {}) {
  tools::Command command{
      argv, {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}};
  for (auto& [k, v] : env) command.env.push_back(k + "=" + v);
  return std::make_unique<tools::Child>(command);
}

void stop(std::unique_ptr<tools::Child>& child) {
  if (child) child->stop(SIGTERM, std::chrono::seconds(30));
  child.reset();
}

double peakMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024;
  }
  return 0;
}

struct Sample {
  int x, y;
  unsigned long rgb;
};

// An Xvfb screen of the stage's size with a window manager, for one benchmark.
class Screen {
 public:
  Screen() {
    // Xvfb picks a free display and names it once it accepts clients.
    int chosen[2];
    if (pipe(chosen) != 0) return;
    std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
    xvfb_ = spawn("", {"Xvfb", "-displayfd", std::to_string(chosen[1]), "-screen", "0", size, "-br",
                       "-nolisten", "tcp"});
    close(chosen[1]);
    std::string number;
    pollfd p{chosen[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 5000) > 0 && read(chosen[0], &c, 1) == 1 && c != '\n') number += c;
    close(chosen[0]);
    if (number.empty()) return;
    display_ = ":" + number;
    x_ = XOpenDisplay(display_.c_str());
    if (x_) wm_ = spawn(display_, {"matchbox-window-manager"});
    // A window mapped before the window manager runs would not be made full screen.
    std::string ready = "DISPLAY=" + display_ + " xdotool get_num_desktops >/dev/null 2>&1";
    waitFor([&] { return std::system(ready.c_str()) == 0; }, 5);
  }
  ~Screen() {
    if (x_) XCloseDisplay(x_);
    stop(wm_);
    stop(xvfb_);
  }
  bool ok() const { return x_ != nullptr; }
  const std::string& display() const { return display_; }

  bool shows(const std::vector<Sample>& samples) const {
    for (const Sample& s : samples) {
      XImage* img = XGetImage(x_, DefaultRootWindow(x_), s.x, s.y, 1, 1, AllPlanes, ZPixmap);
      if (!img) return false;
      unsigned long p = XGetPixel(img, 0, 0) & 0xffffff;
      XDestroyImage(img);
      if (!near(p, s.rgb)) return false;
    }
    return true;
  }
  bool black() const { return shows({{kWidth / 2, kHeight / 2, 0}}); }

 private:
  static bool near(unsigned long a, unsigned long b) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 6) return false;
    }
    return true;
  }
  std::string display_;
  std::unique_ptr<tools::Child> xvfb_, wm_;
  Display* x_ = nullptr;
};

// Runs the headless driver over `commands`, one answer line each.
std::vector<std::string> drive(const std::string& commands) {
  std::string file = "/tmp/courseware-bench-" + std::to_string(getpid()) + ".txt";
  std::string line = std::string(DRIVER_PATH) + " > " + file;
  FILE* in = popen(line.c_str(), "w");
  if (!in) return {};
  fputs(commands.c_str(), in);
  pclose(in);
  std::ifstream answers(file);
  std::vector<std::string> out;
  for (std::string l; std::getline(answers, l);) out.push_back(l);
  unlink(file.c_str());
  return out;
}

// The home screen as the driver draws it, at points spread over the stage.
std::vector<Sample> homeSamples() {
  std::string shot = "/tmp/courseware-bench-" + std::to_string(getpid()) + ".png";
  drive("snapshot " + shot + "\n");
  cairo_surface_t* s = cairo_image_surface_create_from_png(shot.c_str());
  unlink(shot.c_str());
  std::vector<Sample> out;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_width(s) == kWidth) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int gy = 1; gy <= 3; ++gy) {
      for (int gx = 1; gx <= 3; ++gx) {
        int x = kWidth * gx / 4, y = kHeight * gy / 4;
        auto p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        out.push_back({x, y, p & 0xffffff});
      }
    }
  }
  cairo_surface_destroy(s);
  return out;
}

std::string hex(unsigned long rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06lx", rgb);
  return buf;
}

// COURSEWARE_APP names another build to measure, for before and after.
std::string appPath() {
  const char* other = std::getenv("COURSEWARE_APP");
  return other ? other : APP_PATH;
}

struct Start {
  double ms = 0, peakMiB = 0;
  bool shown = false;
};

Start startUntil(const Screen& screen, const std::vector<std::string>& argv,
                 const std::vector<std::pair<std::string, std::string>>& env,
                 const std::vector<Sample>& samples) {
  Start s;
  auto begin = Clock::now();
  auto child = spawn(screen.display(), argv, env);
  s.shown = waitFor([&] { return screen.shows(samples); }, 10);
  s.ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  std::this_thread::sleep_for(kSettle);
  s.peakMiB = peakMiB(child->pid());
  stop(child);
  waitFor([&] { return screen.black(); }, 5);
  return s;
}

void BM_StartToHomeUnderXvfb(benchmark::State& state, const char* path) {
  Screen screen;
  if (!screen.ok()) return state.SkipWithError("Xvfb did not start");
  std::vector<Sample> home = homeSamples();
  if (home.empty()) return state.SkipWithError("the driver drew no home screen");
  const Sample centre{kWidth / 2, kHeight / 2, home[4].rgb};
  for (auto _ : state) {
    Start floor = startUntil(screen, {FLOOR_PATH, path, hex(centre.rgb)}, {}, {centre});
    Start unit = startUntil(screen, {appPath()}, {{stage::kDrawingPathVariable, path}}, home);
    if (!floor.shown || !unit.shown) {
      state.SkipWithError(floor.shown ? "the home screen did not appear" : "no floor frame");
      break;
    }
    state.SetIterationTime(unit.ms / 1000);
    state.counters["peak_MiB"] = unit.peakMiB;
    state.counters["floor_ms"] = floor.ms;
    state.counters["floor_peak_MiB"] = floor.peakMiB;
  }
}
BENCHMARK_CAPTURE(BM_StartToHomeUnderXvfb, software, "software")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StartToHomeUnderXvfb, gpu, "gpu")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The centre of an object's bounds, from the driver's `find` answer.
bool centreOf(const std::string& answer, int& x, int& y) {
  double bx, by, bw, bh;
  auto at = answer.find("\"bounds\":[");
  if (at == std::string::npos ||
      std::sscanf(answer.c_str() + at, "\"bounds\":[%lf,%lf,%lf,%lf]", &bx, &by, &bw, &bh) != 4)
    return false;
  x = int(bx + bw / 2), y = int(by + bh / 2);
  return true;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Section moves from home and back, and page turns of the summary, clicked with xdotool; the
// frames drawn for them and for what they start, not the start-up frame.
void BM_FramesInTheRealWindow(benchmark::State& state, const char* path) {
  // The main buttons at home; the summary's next, its previous (from its second page), home.
  std::vector<std::string> found = drive(
      "find **/button_1\nfind **/button_2\nfind **/button_3\nfind **/button_4\n"
      "click **/button_1\nadvance 20\nfind **/button_22\nclick **/button_22\nadvance 5\n"
      "find **/button_23\nfind **/button_8\n");
  int px[7] = {}, py[7] = {};
  const size_t answerOf[7] = {0, 1, 2, 3, 6, 9, 10};
  for (int i = 0; i < 7; ++i) {
    if (answerOf[i] >= found.size() || !centreOf(found[answerOf[i]], px[i], py[i]))
      return state.SkipWithError("the driver did not find the controls");
  }
  Screen screen;
  if (!screen.ok()) return state.SkipWithError("Xvfb did not start");
  std::vector<Sample> home = homeSamples();
  std::string log = "/tmp/courseware-frames-" + std::to_string(getpid()) + ".txt";
  auto click = [&](int i, int pauseMs) {
    std::string cmd = "DISPLAY=" + screen.display() + " xdotool mousemove " +
                      std::to_string(px[i]) + " " + std::to_string(py[i]) + " click 1";
    if (std::system(cmd.c_str()) != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    return true;
  };
  for (auto _ : state) {
    auto app = spawn(screen.display(), {appPath()},
                     {{stage::kDrawingPathVariable, path}, {stage::kFrameLogVariable, log}});
    if (!waitFor([&] { return screen.shows(home); }, 10)) {
      stop(app);
      return state.SkipWithError("the home screen did not appear");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    bool clicked = true;
    for (int round = 0; round < 2; ++round) {
      for (int section = 0; section < 4; ++section) {
        clicked = clicked && click(section, 700) && click(6, 700);
      }
      clicked = clicked && click(0, 700);
      for (int turn = 0; turn < 4; ++turn) clicked = clicked && click(4, 400);
      for (int turn = 0; turn < 4; ++turn) clicked = clicked && click(5, 400);
      clicked = clicked && click(6, 700);
    }
    stop(app);
    std::vector<double> wall, cpu;
    std::ifstream frames(log);
    // The first frame is the start-up's, measured by the start-up benchmark.
    bool first = true;
    for (double w, c; frames >> w >> c; first = false) {
      if (!first) wall.push_back(w), cpu.push_back(c);
    }
    unlink(log.c_str());
    if (!clicked || wall.size() < 20) return state.SkipWithError("too few frames drawn");
    state.counters["frames"] = double(wall.size());
    state.counters["wall_p50_ms"] = percentile(wall, 0.5);
    state.counters["wall_p99_ms"] = percentile(wall, 0.99);
    state.counters["cpu_p50_ms"] = percentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
  }
}
BENCHMARK_CAPTURE(BM_FramesInTheRealWindow, software, "software")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_FramesInTheRealWindow, gpu, "gpu")->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
