/*
 * Measures a windowed program from outside by comparing two sources of pixels. The headless driver
 * draws the stage to a PNG, from which flat-coloured points are picked and mapped to screen
 * positions; the same points are then read back from an Xvfb root window until they match. The
 * driver also reports the bounds of the controls, whose centres become click positions for
 * xdotool. Every child process goes through one pair of start and stop helpers, and a Screen has
 * to report ok before it is sampled.
 */
#include "bench/xvfb_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace xvfb_bench {

namespace {

// Compares red, green and blue separately and ignores the top byte. A channel may differ by up to
// 6: 0x808080 matches 0x868080 but not 0x878080.
bool near(unsigned long a, unsigned long b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 6) return false;
  }
  return true;
}
// The driver's drawing of the stage after `commands`.
class Drawing {
 public:
  explicit Drawing(const std::string& commands) {
    std::string shot = "/tmp/courseware-bench-" + std::to_string(getpid()) + ".png";
    // The snapshot command is appended directly, so the commands must be empty or end with a
    // newline.
    drive(commands + "snapshot " + shot + "\n");
    s_ = cairo_image_surface_create_from_png(shot.c_str());
    unlink(shot.c_str());
    ok_ = cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS &&
          cairo_image_surface_get_width(s_) == kStageWidth &&
          cairo_image_surface_get_height(s_) == kStageHeight;
    if (ok_) cairo_surface_flush(s_);
  }
  // On a failed read cairo returns an error surface rather than null, so destroying it is valid in
  // either case.
  ~Drawing() { cairo_surface_destroy(s_); }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
  bool ok() const { return ok_; }
  // Needs ok() to be true and a point inside the stage, as nothing is checked here. The mask drops
  // the alpha byte so that colours compare as plain RGB.
  uint32_t at(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(s_);
    int stride = cairo_image_surface_get_stride(s_);
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xffffff;
  }

 private:
  cairo_surface_t* s_;
  bool ok_ = false;
};

// The centre of an object's bounds, in stage units, from the driver's `find` answer.
bool centreOf(const std::string& answer, double& x, double& y) {
  double bx, by, bw, bh;
  auto at = answer.find("\"bounds\":[");
  if (at == std::string::npos ||
      std::sscanf(answer.c_str() + at, "\"bounds\":[%lf,%lf,%lf,%lf]", &bx, &by, &bw, &bh) != 4)
    return false;
  // Bounds of [10,20,100,40] give the centre (60, 40). When parsing fails, x and y are left as
  // they were.
  x = bx + bw / 2, y = by + bh / 2;
  return true;
}

}  // namespace

// Milliseconds on the steady clock's own epoch, which lets the frame benchmark compare a moment
// here with the start times in the window's log.
double steadyMs(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

std::unique_ptr<tools::Child> spawn(const std::string& display,
                                    const std::vector<std::string>& argv,
                                    const std::vector<std::pair<std::string, std::string>>& env) {
  tools::Command command{
      argv, {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}};
  for (auto& [k, v] : env) command.env.push_back(k + "=" + v);
  return std::make_unique<tools::Child>(command);
}

// Clears the caller's pointer, so stopping a child twice, or one that never started, does nothing.
void stop(std::unique_ptr<tools::Child>& child) {
  if (child) child->stop(SIGTERM, std::chrono::seconds(30));
  child.reset();
}

// Linux gives the peak in kB, so a value of 204800 becomes 200. The process must still be running
// when this is called; if its status can't be read the result is 0.
double peakMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024;
  }
  return 0;
}

void sevenColdRuns(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(7)
      ->ReportAggregatesOnly(true);
}

int width(const benchmark::State& state) {
  return int(state.range(0));
}
int height(const benchmark::State& state) {
  return int(state.range(1));
}

std::string appPath() {
  const char* other = std::getenv("COURSEWARE_APP");
  return other ? other : APP_PATH;
}
// With another build chosen, its driver is taken from the same folder, so the expected pixels and
// control positions belong to the build being measured.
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

// Tries the 49 inner points of an 8 by 8 division; for the whole stage the first is (160, 100).
// Each needs a 9 by 9 square of one colour, so the region's inner points must lie at least 4
// pixels inside the drawing. A failed drawing gives an empty list.
std::vector<Sample> samplesAfter(const std::string& commands, const Placement& place, double rx,
                                 double ry, double rw, double rh,
                                 const std::optional<std::string>& unlike) {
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
      // The half aims at the middle of the stage pixel. On a 1024x768 screen the scale is 0.8 with
      // a 64-pixel band on top, so (160, 100) lands on (128, 144).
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

const char* const kBookCommands =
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
  // Positions of the wanted answers, in the order of the Controls enum. Clicks, advances and waits
  // are answered too, so they count: button_22 is the seventh command, hence 6. Changing the
  // script means recounting these.
  const size_t answerOf[Controls::Count] = {0, 1, 2, 3, 6, 9, 10, 15, 20, 21};
  c.found = answers.size() > 21;
  for (int i = 0; i < Controls::Count && c.found; ++i)
    c.found = centreOf(answers[answerOf[i]], c.x[i], c.y[i]);
  return c;
}

Screen::Screen(int width, int height) : width_(width), height_(height), place_(width, height) {
  // Xvfb picks a free display and names it once it accepts clients.
  int chosen[2];
  if (pipe(chosen) != 0) return;
  std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
  xvfb_ = spawn("", {"Xvfb", "-displayfd", std::to_string(chosen[1]), "-screen", "0", size, "-br",
                     "-nolisten", "tcp"});
  // With this copy of the write end closed, the read loop sees the end of the pipe as soon as Xvfb
  // exits, instead of waiting out the poll.
  close(chosen[1]);
  std::string number;
  pollfd p{chosen[0], POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, 5000) > 0 && read(chosen[0], &c, 1) == 1 && c != '\n') number += c;
  close(chosen[0]);
  // Without a display number x_ stays null, which is what ok() reports.
  if (number.empty()) return;
  display_ = ":" + number;
  x_ = XOpenDisplay(display_.c_str());
  if (x_) wm_ = spawn(display_, {"matchbox-window-manager"});
  // A window mapped before the window manager runs would not be made full screen.
  std::string ready = "DISPLAY=" + display_ + " xdotool get_num_desktops >/dev/null 2>&1";
  waitFor([&] { return std::system(ready.c_str()) == 0; }, 5);
}
Screen::~Screen() {
  // The connection is closed before the server stops, because Xlib by default ends the whole
  // process when it finds its server gone.
  if (x_) XCloseDisplay(x_);
  stop(wm_);
  stop(xvfb_);
}
// Reads one pixel at a time from the root window and stops at the first mismatch. An empty list
// counts as shown, so callers need to know that they have samples.
bool Screen::shows(const std::vector<Sample>& samples) const {
  for (const Sample& s : samples) {
    XImage* img = XGetImage(x_, DefaultRootWindow(x_), s.x, s.y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return false;
    unsigned long p = XGetPixel(img, 0, 0) & 0xffffff;
    XDestroyImage(img);
    if (!near(p, s.rgb)) return false;
  }
  return true;
}
bool Screen::xdotool(const std::string& args) const {
  return std::system(("DISPLAY=" + display_ + " xdotool " + args).c_str()) == 0;
}

}  // namespace xvfb_bench
