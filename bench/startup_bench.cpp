// The real application in a real window under Xvfb, measured from outside on screens of the sizes
// pupils have (a projector's 1024x768 to a 4K monitor), each paired in the same repetition with
// SDL's floor at that size (a program showing one cleared frame, then redrawing the whole window):
// the process start until the home screen's own colours are on the screen, with the peak resident
// memory of both; the cost of each frame the window draws during section moves, page turns and
// page-turn effects in the textbook at its top zoom, as the window itself logs it, with the peak
// after them; and the pupil's press on the book until its first page is on the screen.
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
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "stage/display/effect.h"
#include "stage/window/drawing_path.h"
#include "stage/window/frame_log.h"
#include "tools/process.h"

namespace {

namespace fs = std::filesystem;

// The stage's own size, as the driver draws it.
constexpr int kStageWidth = 1280, kStageHeight = 800;
// Peak memory is read this long after the home screen shows, once the sound device is open.
constexpr auto kSettle = std::chrono::milliseconds(400);

using Clock = std::chrono::steady_clock;

double steadyMs(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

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
  Screen(int width, int height) : width_(width), height_(height), place_(width, height) {
    // Xvfb picks a free display and names it once it accepts clients.
    int chosen[2];
    if (pipe(chosen) != 0) return;
    std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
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
  const Placement& place() const { return place_; }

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
  bool black() const { return shows({{width_ / 2, height_ / 2, 0}}); }

  // A press at a stage point, as the pupil makes it.
  bool click(double stageX, double stageY) const {
    return xdotool(at(stageX, stageY) + " click 1");
  }
  bool xdotool(const std::string& args) const {
    return std::system(("DISPLAY=" + display_ + " xdotool " + args).c_str()) == 0;
  }
  std::string at(double stageX, double stageY) const {
    return "mousemove " + std::to_string(place_.x(stageX)) + " " + std::to_string(place_.y(stageY));
  }

 private:
  static bool near(unsigned long a, unsigned long b) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 6) return false;
    }
    return true;
  }
  int width_, height_;
  Placement place_;
  std::string display_;
  std::unique_ptr<tools::Child> xvfb_, wm_;
  Display* x_ = nullptr;
};

// COURSEWARE_APP names another build to measure, for before and after; its own driver shows
// where its controls stand and what its screens look like.
std::string appPath() {
  const char* other = std::getenv("COURSEWARE_APP");
  return other ? other : APP_PATH;
}
std::string driverPath() {
  if (!std::getenv("COURSEWARE_APP")) return DRIVER_PATH;
  return (std::filesystem::path(appPath()).parent_path() / "courseware-driver").string();
}

// Runs the headless driver over `commands`, one answer line each.
std::vector<std::string> drive(const std::string& commands) {
  tools::Finished done = tools::runToEnd({{driverPath()}}, commands);
  std::istringstream answers(done.output);
  std::vector<std::string> out;
  for (std::string l; std::getline(answers, l);) {
    if (!l.empty() && l[0] == '{') out.push_back(l);  // not what it tells on standard error
  }
  return out;
}

// The driver's drawing of the stage after `commands`.
class Drawing {
 public:
  explicit Drawing(const std::string& commands) {
    std::string shot = "/tmp/courseware-bench-" + std::to_string(getpid()) + ".png";
    drive(commands + "snapshot " + shot + "\n");
    s_ = cairo_image_surface_create_from_png(shot.c_str());
    unlink(shot.c_str());
    ok_ = cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS &&
          cairo_image_surface_get_width(s_) == kStageWidth &&
          cairo_image_surface_get_height(s_) == kStageHeight;
    if (ok_) cairo_surface_flush(s_);
  }
  ~Drawing() { cairo_surface_destroy(s_); }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
  bool ok() const { return ok_; }
  uint32_t at(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(s_);
    int stride = cairo_image_surface_get_stride(s_);
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xffffff;
  }

 private:
  cairo_surface_t* s_;
  bool ok_ = false;
};

// Points of a stage region on a grid whose neighbourhood is one colour in the driver's drawing
// after `commands` (and another colour after `unlike`, if given), placed on the screen: a crisper
// drawing at another size shows them alike.
std::vector<Sample> samplesAfter(const std::string& commands, const Placement& place, double rx,
                                 double ry, double rw, double rh,
                                 const std::optional<std::string>& unlike = std::nullopt) {
  Drawing shown(commands);
  std::optional<Drawing> other;
  if (unlike) other.emplace(*unlike);
  std::vector<Sample> out;
  if (!shown.ok() || (other && !other->ok())) return out;
  constexpr int kGrid = 8, kAround = 4;
  for (int gy = 1; gy < kGrid; ++gy) {
    for (int gx = 1; gx < kGrid; ++gx) {
      int x = int(rx + rw * gx / kGrid), y = int(ry + rh * gy / kGrid);
      uint32_t c = shown.at(x, y);
      bool flat = true;
      for (int dy = -kAround; dy <= kAround && flat; ++dy) {
        for (int dx = -kAround; dx <= kAround && flat; ++dx) flat = shown.at(x + dx, y + dy) == c;
      }
      if (flat && (!other || other->at(x, y) != c))
        out.push_back({place.x(x + 0.5), place.y(y + 0.5), c});
    }
  }
  return out;
}

std::string hex(unsigned long rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06lx", rgb);
  return buf;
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

int width(const benchmark::State& state) {
  return int(state.range(0));
}
int height(const benchmark::State& state) {
  return int(state.range(1));
}

void BM_StartToHomeUnderXvfb(benchmark::State& state, const char* path) {
  Screen screen(width(state), height(state));
  if (!screen.ok()) return state.SkipWithError("Xvfb did not start");
  std::vector<Sample> home = samplesAfter("", screen.place(), 0, 0, kStageWidth, kStageHeight);
  if (home.empty()) return state.SkipWithError("the driver drew no home screen");
  const Sample& centre = home[home.size() / 2];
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

// The screens pupils have: a school projector, the stage's own size, a laptop, a tablet, 4K.
void everyScreen(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1024, 768}, {1280, 800}, {1920, 1080}, {2560, 1600}, {3840, 2160}})
    b->Args({w, h});
}

BENCHMARK_CAPTURE(BM_StartToHomeUnderXvfb, software, "software")
    ->Apply(everyScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StartToHomeUnderXvfb, gpu, "gpu")
    ->Args({kStageWidth, kStageHeight})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The centre of an object's bounds, in stage units, from the driver's `find` answer.
bool centreOf(const std::string& answer, double& x, double& y) {
  double bx, by, bw, bh;
  auto at = answer.find("\"bounds\":[");
  if (at == std::string::npos ||
      std::sscanf(answer.c_str() + at, "\"bounds\":[%lf,%lf,%lf,%lf]", &bx, &by, &bw, &bh) != 4)
    return false;
  x = bx + bw / 2, y = by + bh / 2;
  return true;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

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

const char* kBookCommands =
    "click button_4\nadvance 20\nclick **/@TextbookEntry/book\nadvance 5\nwait 3000\nadvance 30\n";

Controls findControls() {
  std::vector<std::string> answers = drive(
      "find **/button_1\nfind **/button_2\nfind **/button_3\nfind **/button_4\n"
      "click **/button_1\nadvance 20\nfind **/button_22\nclick **/button_22\nadvance 5\n"
      "find **/button_23\nfind **/button_8\nclick **/button_8\nadvance 20\n"
      "click button_4\nadvance 20\nfind **/@TextbookEntry/book\n"
      "click **/@TextbookEntry/book\nadvance 5\nwait 3000\nadvance 30\n"
      "find mbk/myLoader/*/book/zoomin\nfind mbk/myLoader/*/book/next_btn\n");
  Controls c;
  const size_t answerOf[Controls::Count] = {0, 1, 2, 3, 6, 9, 10, 15, 20, 21};
  c.found = answers.size() > 21;
  for (int i = 0; i < Controls::Count && c.found; ++i)
    c.found = centreOf(answers[answerOf[i]], c.x[i], c.y[i]);
  return c;
}

// An application folder whose textbook turns its pages with `effect`: the built one, hard
// linked (the executable finds its folder from its own path), with the screen's setting changed.
class FolderWithEffect {
 public:
  explicit FolderWithEffect(const std::string& effect) {
    fs::path from = fs::path(appPath()).parent_path();
    char tmpl[] = "/tmp/courseware-bench-app-XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::copy(from, dir_, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    fs::path book = dir_ / "book" / "main.xml";
    std::stringstream text;
    text << std::ifstream(book).rdbuf();
    fs::remove(book);  // a link to the build's own file
    std::ofstream(book) << std::regex_replace(text.str(),
                                              std::regex(R"(name="transitionType" value="[^"]*")"),
                                              "name=\"transitionType\" value=\"" + effect + "\"");
  }
  ~FolderWithEffect() { fs::remove_all(dir_); }
  std::string app() const { return (dir_ / fs::path(appPath()).filename()).string(); }

 private:
  fs::path dir_;
};

struct FrameCost {
  double wall, cpu, start, shown;
};

// A build before the frames waited for images gives three columns.
std::vector<FrameCost> readFrames(const std::string& file) {
  std::vector<FrameCost> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    FrameCost f;
    int n = std::sscanf(line.c_str(), "%lf %lf %lf %lf", &f.wall, &f.cpu, &f.start, &f.shown);
    if (n < 3) continue;
    if (n == 3) f.shown = f.wall;
    out.push_back(f);
  }
  return out;
}

// SDL's floor at the screen's size: each of its frames fills and shows the whole window.
std::vector<double> floorFrames(const Screen& screen) {
  std::string log = "/tmp/courseware-floor-" + std::to_string(getpid()) + ".txt";
  auto floor = spawn(screen.display(), {FLOOR_PATH, "software", "808080", log});
  std::vector<FrameCost> frames;
  waitFor(
      [&] {
        frames = readFrames(log);
        return frames.size() >= 120;
      },
      10);
  stop(floor);
  unlink(log.c_str());
  waitFor([&] { return screen.black(); }, 5);
  std::vector<double> wall;
  for (const FrameCost& f : frames) wall.push_back(f.wall);
  return wall;
}

enum class Activity { SectionMoves, PageTurns, BookEffect };

// One cold process through one activity, clicked with xdotool; the frames drawn while it runs
// (not those that lead to it, nor the start-up frame) and the peak after it.
void BM_FramesUnderXvfb(benchmark::State& state, Activity activity) {
  auto effect = static_cast<stage::EffectKind>(state.range(2));
  if (activity == Activity::BookEffect) state.SetLabel(stage::effectName(effect));
  Controls at = findControls();
  if (!at.found) return state.SkipWithError("the driver did not find the controls");
  Screen screen(width(state), height(state));
  if (!screen.ok()) return state.SkipWithError("Xvfb did not start");
  std::vector<Sample> home = samplesAfter("", screen.place(), 0, 0, kStageWidth, kStageHeight);
  std::vector<Sample> firstPage = samplesAfter(kBookCommands, screen.place(), 411, 202, 219, 310,
                                               "click button_4\nadvance 20\n");
  FolderWithEffect folder(stage::effectName(effect));
  std::string log = "/tmp/courseware-frames-" + std::to_string(getpid()) + ".txt";
  auto click = [&](int control, int pauseMs) {
    bool ok = screen.click(at.x[control], at.y[control]);
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    return ok;
  };
  for (auto _ : state) {
    std::vector<double> floor = floorFrames(screen);
    auto app = spawn(screen.display(), {folder.app()},
                     {{stage::kDrawingPathVariable, "software"}, {stage::kFrameLogVariable, log}});
    if (!waitFor([&] { return screen.shows(home); }, 10)) {
      stop(app);
      return state.SkipWithError("the home screen did not appear");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    bool clicked = true;
    double from = 0;
    switch (activity) {
      case Activity::SectionMoves:
        from = steadyMs(Clock::now());
        for (int round = 0; round < 2; ++round) {
          for (int section = Controls::Section1; section <= Controls::Section4; ++section)
            clicked = clicked && click(section, 700) && click(Controls::Home, 700);
        }
        break;
      case Activity::PageTurns:
        clicked = click(Controls::Section1, 700);
        from = steadyMs(Clock::now());
        for (int round = 0; round < 2; ++round) {
          for (int turn = 0; turn < 4; ++turn)
            clicked = clicked && click(Controls::SummaryNext, 400);
          for (int turn = 0; turn < 4; ++turn)
            clicked = clicked && click(Controls::SummaryPrevious, 400);
        }
        break;
      case Activity::BookEffect:
        clicked = click(Controls::BookShelf, 700) && click(Controls::Book, 0) &&
                  waitFor([&] { return screen.shows(firstPage); }, 10);
        for (int step = 0; step < 5; ++step) clicked = clicked && click(Controls::BookZoomIn, 300);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        from = steadyMs(Clock::now());
        for (int turn = 0; turn < 8; ++turn) clicked = clicked && click(Controls::BookNext, 600);
        break;
    }
    double peak = peakMiB(app->pid());
    stop(app);
    waitFor([&] { return screen.black(); }, 5);
    std::vector<double> wall, cpu, shown;
    for (const FrameCost& f : readFrames(log)) {
      if (f.start >= from) wall.push_back(f.wall), cpu.push_back(f.cpu), shown.push_back(f.shown);
    }
    unlink(log.c_str());
    if (!clicked || wall.size() < 10) return state.SkipWithError("too few frames drawn");
    state.counters["frames"] = double(wall.size());
    state.counters["wall_p50_ms"] = percentile(wall, 0.5);
    state.counters["wall_p99_ms"] = percentile(wall, 0.99);
    state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
    // From the turn a new screen's images started to the frame that shows it.
    state.counters["shown_p99_ms"] = percentile(shown, 0.99);
    state.counters["peak_MiB"] = peak;
    state.counters["floor_p50_ms"] = percentile(floor, 0.5);
    state.counters["floor_p99_ms"] = percentile(floor, 0.99);
  }
}

void everyScreenWithEffect(benchmark::internal::Benchmark* b, stage::EffectKind effect) {
  for (auto [w, h] : {std::pair{1024, 768}, {1280, 800}, {1920, 1080}, {2560, 1600}, {3840, 2160}})
    b->Args({w, h, int(effect)});
}

BENCHMARK_CAPTURE(BM_FramesUnderXvfb, section_moves, Activity::SectionMoves)
    ->Apply([](auto* b) { everyScreenWithEffect(b, stage::EffectKind::Fade); })
        -> Unit(benchmark::kSecond) -> Iterations(1);
BENCHMARK_CAPTURE(BM_FramesUnderXvfb, page_turns, Activity::PageTurns)
    ->Apply([](auto* b) { everyScreenWithEffect(b, stage::EffectKind::Fade); })
        -> Unit(benchmark::kSecond) -> Iterations(1);
// Rotate on every screen; each other effect where it matters most, the stage's size and 4K.
BENCHMARK_CAPTURE(BM_FramesUnderXvfb, book_effect_at_top_zoom, Activity::BookEffect)
    ->Apply([](auto* b) {
      everyScreenWithEffect(b, stage::EffectKind::Rotate);
      for (int k = 0; k < stage::kEffectKinds; ++k) {
        if (k == int(stage::EffectKind::Rotate)) continue;
        b->Args({kStageWidth, kStageHeight, k});
        b->Args({3840, 2160, k});
      }
    }) -> Unit(benchmark::kSecond) -> Iterations(1);

struct FirstPage {
  bool shown = false;
  double ms = 0, peakMiB = 0, xdotoolMs = 0;
};

// What the pupil's press on the book is timed against.
struct BookScreens {
  std::vector<Sample> home, shelf, firstPage;
  explicit BookScreens(const Placement& place)
      : home(samplesAfter("", place, 0, 0, kStageWidth, kStageHeight)),
        shelf(samplesAfter("click button_4\nadvance 20\n", place, 0, 0, kStageWidth, kStageHeight)),
        firstPage(samplesAfter(kBookCommands, place, 411, 202, 219, 310,
                               "click button_4\nadvance 20\n")) {}
};

// A cold process at home; the pupil goes to the shelf and presses the book: the time until its
// first page is on the screen, and the peak once it is.
FirstPage pressBook(const Screen& screen, const Controls& at, const BookScreens& look) {
  FirstPage f;
  auto app = spawn(screen.display(), {appPath()}, {{stage::kDrawingPathVariable, "software"}});
  bool shown = waitFor([&] { return screen.shows(look.home); }, 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  shown = shown && screen.click(at.x[Controls::BookShelf], at.y[Controls::BookShelf]) &&
          waitFor([&] { return screen.shows(look.shelf); }, 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Pressed beforehand; the release, which clicks, is timed from before xdotool starts, and
  // xdotool's own start (timed on a move to where the pointer already is) is told apart.
  std::string book = screen.at(at.x[Controls::Book], at.y[Controls::Book]);
  shown = shown && screen.xdotool(book + " mousedown 1");
  auto idle = Clock::now();
  shown = shown && screen.xdotool(book);
  f.xdotoolMs = std::chrono::duration<double, std::milli>(Clock::now() - idle).count();
  auto press = Clock::now();
  f.shown = shown && screen.xdotool("mouseup 1") &&
            waitFor([&] { return screen.shows(look.firstPage); }, 10);
  f.ms = std::chrono::duration<double, std::milli>(Clock::now() - press).count();
  std::this_thread::sleep_for(kSettle);
  f.peakMiB = peakMiB(app->pid());
  stop(app);
  waitFor([&] { return screen.black(); }, 5);
  return f;
}

void BM_BookPressToFirstPageUnderXvfb(benchmark::State& state) {
  Controls at = findControls();
  if (!at.found) return state.SkipWithError("the driver did not find the controls");
  Screen screen(width(state), height(state));
  if (!screen.ok()) return state.SkipWithError("Xvfb did not start");
  BookScreens look(screen.place());
  if (look.firstPage.empty()) return state.SkipWithError("the driver drew no first page");
  for (auto _ : state) {
    FirstPage f = pressBook(screen, at, look);
    if (!f.shown) return state.SkipWithError("the first page did not appear");
    state.SetIterationTime(f.ms / 1000);
    state.counters["peak_MiB"] = f.peakMiB;
    state.counters["xdotool_ms"] = f.xdotoolMs;
  }
}
BENCHMARK(BM_BookPressToFirstPageUnderXvfb)
    ->Args({kStageWidth, kStageHeight})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The variable naming a PDF of the textbook's pages (bench/pdf_reader.sh makes it with book-pdf
// and installs the reader); without it the comparison is skipped.
constexpr const char* kBookPdfVariable = "COURSEWARE_BOOK_PDF";
// The pages' paper, as the PDF draws it.
constexpr unsigned long kPaper = 0xfbf7ee;

// A PDF reader (mupdf) against the textbook on the same pages, in the same repetition: the reader
// started cold until its first page is on the screen, fitted to the screen's height as a reader
// in full screen shows a page, against the pupil's press on the book until its first page shows;
// and the peak memory of each then.
void BM_BookAgainstPdfReaderUnderXvfb(benchmark::State& state) {
  const char* pdf = std::getenv(kBookPdfVariable);
  if (!pdf || !fs::exists(pdf))
    return state.SkipWithError("no PDF of the pages: bench/pdf_reader.sh");
  Controls at = findControls();
  if (!at.found) return state.SkipWithError("the driver did not find the controls");
  Screen screen(width(state), height(state));
  if (!screen.ok()) return state.SkipWithError("Xvfb did not start");
  BookScreens look(screen.place());
  if (look.firstPage.empty()) return state.SkipWithError("the driver drew no first page");
  // A grid over where a page fitted to the screen's height stands: its paper shows between the
  // words and figures once the page is drawn.
  std::vector<Sample> paper;
  double pageW = 600.0 / 850 * height(state), pageH = height(state);
  for (int gy = 1; gy < 8; ++gy) {
    for (int gx = 1; gx < 8; ++gx)
      paper.push_back(
          {int((width(state) - pageW) / 2 + pageW * gx / 8), int(pageH * gy / 8), kPaper});
  }
  auto onPaper = [&] {
    size_t n = 0;
    for (const Sample& s : paper) n += screen.shows({s});
    return n >= paper.size() / 3;
  };
  std::string dpi = std::to_string(72.0 * height(state) / 850);
  for (auto _ : state) {
    FirstPage book = pressBook(screen, at, look);
    auto begin = Clock::now();
    auto reader = spawn(screen.display(), {"mupdf", "-r", dpi, pdf});
    bool shown = waitFor(onPaper, 10);
    double readerMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    std::this_thread::sleep_for(kSettle);
    double readerPeak = peakMiB(reader->pid());
    stop(reader);
    waitFor([&] { return screen.black(); }, 5);
    if (!book.shown || !shown)
      return state.SkipWithError(book.shown ? "the reader showed no page" : "no first page");
    state.SetIterationTime(book.ms / 1000);
    state.counters["peak_MiB"] = book.peakMiB;
    state.counters["reader_ms"] = readerMs;
    state.counters["reader_peak_MiB"] = readerPeak;
  }
}
BENCHMARK(BM_BookAgainstPdfReaderUnderXvfb)
    ->Args({kStageWidth, kStageHeight})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
