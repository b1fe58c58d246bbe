// The real courseware executable in a real X window (Xvfb with a small window manager): it opens
// full screen, letterboxes the stage to the screen, follows the mouse, and quits when told to.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "stage/window/drawing_path.h"
#include "tests/driver_session.h"
#include "tests/program_command.h"
#include "tests/render_images.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Image;

constexpr int kScreenW = 1600, kScreenH = 900;

bool onPath(const std::string& tool) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    if (access((std::string(dir) + "/" + tool).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A child process with a fixed argument list (no shell), ended by its pid when done with.
class Child {
 public:
  Child(std::vector<std::string> argv, std::vector<std::string> env, bool quiet = true) {
    pid_ = fork();
    if (pid_ != 0) return;
    for (auto& e : env) putenv(e.data());
    if (quiet) {
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
    }
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  ~Child() { stop(SIGKILL); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = -1;
    status_ = status;
    return false;
  }
  // Sends the signal and waits for the end; the wait status, or nothing if it did not end.
  std::optional<int> stop(int sig, std::chrono::milliseconds patience = 5000ms) {
    if (!running()) return status_;
    kill(pid_, sig);
    for (auto until = std::chrono::steady_clock::now() + patience;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
      if (!running()) return status_;
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct Finished {
  int status = -1;
  std::string text;  // standard output and error together
};

// A short command run to its end.
Finished run(std::vector<std::string> argv, std::vector<std::string> env) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    for (auto& e : env) putenv(e.data());
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  Finished done;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) done.text.append(buf, size_t(n));
  close(out[0]);
  waitpid(pid, &done.status, 0);
  return done;
}

std::string output(std::vector<std::string> argv, const std::string& display) {
  return run(std::move(argv), {"DISPLAY=" + display}).text;
}

bool eventually(const std::function<bool()>& check, std::chrono::milliseconds patience = 20000ms) {
  for (auto until = std::chrono::steady_clock::now() + patience;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(100ms)) {
    if (check()) return true;
  }
  return check();
}

// The display number Xvfb chose and wrote to `fd` once it accepts clients: tests running at the
// same time (and other users of the machine) each get their own.
int displayFrom(int fd) {
  std::string text;
  pollfd p{fd, POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, 20000) > 0 && read(fd, &c, 1) == 1 && c != '\n') text += c;
  return text.empty() ? -1 : std::stoi(text);
}

// The executable is copied so that its own folder (SDL_GetBasePath) holds the fixture movie.
std::unique_ptr<testing_support::AppDirCopy> appWithMovie(const std::string& movie) {
  auto app = std::make_unique<testing_support::AppDirCopy>(
      std::vector<std::pair<std::string, std::string>>{{"unit.movie", movie}},
      std::vector<std::string>{"courseware"});
  fs::copy_file(APP_PATH, fs::path(app->dir()) / "courseware");
  return app;
}

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(FIXTURES_DIR) + "/render/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

uint32_t rgb(const Image& img, int x, int y) {
  return img.at(x, y) & 0xffffff;
}

// On either drawing path, whatever the machine has: "software" (Cairo into the window's surface,
// only the changed rectangles) or "gpu" (textures; here on a software GL).
class WindowEndToEnd : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(onPath("matchbox-window-manager"))
        << "full screen needs a window manager: install matchbox-window-manager";
    ASSERT_TRUE(onPath("xdotool") && onPath("import")) << "install xdotool and imagemagick";
    int chosen[2];
    ASSERT_EQ(pipe(chosen), 0);
    xvfb = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(chosen[1]), "-screen", "0",
                                 std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24",
                                 "-nolisten", "tcp"},
        std::vector<std::string>{});
    close(chosen[1]);
    int n = displayFrom(chosen[0]);
    close(chosen[0]);
    ASSERT_GE(n, 0) << "Xvfb did not start";
    display = ":" + std::to_string(n);
    wm = std::make_unique<Child>(
        std::vector<std::string>{"matchbox-window-manager", "-use_titlebar", "no"},
        std::vector<std::string>{"DISPLAY=" + display});
    // A window mapped before the window manager runs is managed later, without full screen.
    ASSERT_TRUE(eventually([&] {
      return run({"xdotool", "get_num_desktops"}, {"DISPLAY=" + display}).status == 0;
    })) << "the window manager did not start";
  }

  std::unique_ptr<Child> startCourseware(const testing_support::AppDirCopy& app,
                                         std::vector<std::string> args = {}) {
    return std::make_unique<Child>(
        testing_support::programCommand(app.dir() + "/courseware", std::move(args)),
        // Leak checking stays with the in-process tests: the X and GL client libraries keep
        // allocations until exit that are not ours.
        std::vector<std::string>{"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
                                 "ASAN_OPTIONS=detect_leaks=0",
                                 std::string(stage::kDrawingPathVariable) + "=" + GetParam()},
        false);
  }

  std::optional<Image> screenshot() {
    std::string file = shotDir + "/screen.png";
    output({"import", "-window", "root", file}, display);
    return testing_support::readPng(file);
  }

  std::string display;
  std::string shotDir = fs::temp_directory_path().string();
  std::unique_ptr<Child> xvfb, wm;
};

TEST_P(WindowEndToEnd, OpensFullScreenLetterboxedAndFollowsTheMouse) {
  auto app = appWithMovie(fixture("window.movie"));
  shotDir = app->dir();
  auto courseware = startCourseware(*app);

  std::string window;
  ASSERT_TRUE(eventually([&] {
    window = output({"xdotool", "search", "--onlyvisible", "--class", "courseware"}, display);
    return !window.empty() && courseware->running();
  })) << "no courseware window";
  window = window.substr(0, window.find('\n'));
  EXPECT_TRUE(eventually([&] {
    std::string g = output({"xdotool", "getwindowgeometry", window}, display);
    return g.find("Geometry: 1600x900") != std::string::npos;
  })) << output({"xdotool", "getwindowgeometry", window}, display);

  // 1280x800 on 1600x900: scale 1.125, 1440 wide, bars of 80 at the left and the right.
  const uint32_t background = 0x2a6fb0, bar = 0x000000;
  std::optional<Image> shot;
  ASSERT_TRUE(eventually([&] {
    shot = screenshot();
    return shot && rgb(*shot, 80, 0) == background && rgb(*shot, 1519, 899) == background;
  })) << "the stage does not fill the screen's height between the bars";
  ASSERT_EQ(shot->width, kScreenW);
  for (int y : {0, 450, 899}) {
    EXPECT_EQ(rgb(*shot, 79, y), bar) << y;
    EXPECT_EQ(rgb(*shot, 1520, y), bar) << y;
    EXPECT_EQ(rgb(*shot, 80, y), background) << y;
    EXPECT_EQ(rgb(*shot, 1519, y), background) << y;
  }

  // The button's centre, stage (640, 450), lands at (800, 506) on the screen.
  auto buttonShows = [&](uint32_t colour) {
    return eventually([&] {
      shot = screenshot();
      return shot && rgb(*shot, 800, 506) == colour;
    });
  };
  output({"xdotool", "mousemove", "100", "100"}, display);
  EXPECT_TRUE(buttonShows(0xdddddd)) << "the pointer off the button still shows it hovered";
  output({"xdotool", "mousemove", "800", "506"}, display);
  EXPECT_TRUE(buttonShows(0xff9900)) << "hovering the button through the window did not show it";
  output({"xdotool", "mousemove", "100", "100"}, display);
  EXPECT_TRUE(buttonShows(0xdddddd)) << "the button stayed hovered after the pointer left";

  auto status = courseware->stop(SIGTERM);
  ASSERT_TRUE(status.has_value()) << "courseware did not quit";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// For authors: a save taken into the running window, a file that fails named in a banner at the
// stage's foot, gone once the file is mended.
TEST_P(WindowEndToEnd, WatchingShowsTheBannerOfAFileThatFailsUntilItIsMended) {
  const std::string movie = fixture("window.movie");
  auto app = appWithMovie(movie);
  shotDir = app->dir();
  auto courseware = startCourseware(*app, {"--watch"});
  // The stage's foot, above the banner's text, at the middle of the screen.
  auto footShows = [&](uint32_t colour) {
    return eventually([&] {
      auto shot = screenshot();
      return shot && rgb(*shot, 800, 893) == colour;
    });
  };
  const uint32_t background = 0x2a6fb0, banner = 0x801818;
  ASSERT_TRUE(footShows(background)) << "the unit did not start";
  auto save = [&](const std::string& text) {
    std::ofstream(app->dir() + "/unit.movie", std::ios::binary | std::ios::trunc) << text;
  };
  save(movie.substr(0, movie.size() / 2));
  EXPECT_TRUE(footShows(banner)) << "no banner over the last good version";
  EXPECT_TRUE(courseware->running());
  save(movie);
  EXPECT_TRUE(footShows(background)) << "the banner stayed after the mend";
  auto status = courseware->stop(SIGTERM);
  ASSERT_TRUE(status.has_value()) << "courseware did not quit";
}

INSTANTIATE_TEST_SUITE_P(DrawingPaths, WindowEndToEnd, ::testing::Values("software", "gpu"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

namespace {

TEST(CoursewareStart, BrokenMovieIsReportedWithItsFileAndLine) {
  auto app = appWithMovie(
      "<?xml version=\"1.0\"?>\n<movie width=\"1280\" height=\"800\" fps=\"24\" "
      "root=\"Nowhere\">\n<clip name=\"A\">\n</movie>\n");
  // No display: the report must come before any window is needed.
  Finished done = run(testing_support::programCommand(app->dir() + "/courseware"),
                      {"DISPLAY=", "SDL_AUDIODRIVER=dummy"});
  EXPECT_TRUE(WIFEXITED(done.status) && WEXITSTATUS(done.status) == 1) << done.text;
  EXPECT_NE(done.text.find("unit.movie:"), std::string::npos) << done.text;
}

}  // namespace
