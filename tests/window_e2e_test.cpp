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
#include "tests/file_text.h"
#include "tests/program_command.h"
#include "tests/render_images.h"
#include "tools/process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::fixtureText;
using testing_support::Image;

constexpr int kScreenW = 1600, kScreenH = 900;

bool onPath(const std::string& tool) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    if (access((std::string(dir) + "/" + tool).c_str(), X_OK) == 0) return true;
  }
  return false;
}

using tools::Child;

std::string output(std::vector<std::string> argv, const std::string& display) {
  return tools::runToEnd({std::move(argv), {"DISPLAY=" + display}}).output;
}

bool eventually(const std::function<bool()>& check, std::chrono::milliseconds patience = 20000ms,
                std::chrono::milliseconds every = 100ms) {
  for (auto until = std::chrono::steady_clock::now() + patience;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(every)) {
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
        tools::Command{
            {"Xvfb", "-displayfd", std::to_string(chosen[1]), "-screen", "0",
             std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24", "-nolisten", "tcp"},
            {}},
        Child::Streams::Discard);
    close(chosen[1]);
    int n = displayFrom(chosen[0]);
    close(chosen[0]);
    ASSERT_GE(n, 0) << "Xvfb did not start";
    display = ":" + std::to_string(n);
    // A window mapped before the window manager runs is managed later, without full screen.
    // Under load the manager can die before it has taken the screen, and the property it sets
    // outlives it: it counts as up only while it runs, and a manager that died is started again.
    auto desktops = [&] {
      return tools::runToEnd({{"xdotool", "get_num_desktops"}, {"DISPLAY=" + display}}).status == 0;
    };
    bool managed = false;
    for (int attempt = 0; attempt < 3 && !managed; ++attempt) {
      wm =
          std::make_unique<Child>(tools::Command{{"matchbox-window-manager", "-use_titlebar", "no"},
                                                 {"DISPLAY=" + display}},
                                  Child::Streams::Discard);
      managed = eventually([&] { return !wm->running() || desktops(); }) && wm->running();
    }
    ASSERT_TRUE(managed) << "the window manager did not start";
  }

  std::unique_ptr<Child> startCourseware(const testing_support::AppDirCopy& app,
                                         std::vector<std::string> args = {}) {
    return std::make_unique<Child>(tools::Command{
        testing_support::programCommand(app.dir() + "/courseware", std::move(args)),
        // Leak checking stays with the in-process tests: the X and GL client libraries keep
        // allocations until exit that are not ours.
        {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
         std::string(stage::kDrawingPathVariable) + "=" + GetParam()}});
  }

  // The window's id as soon as it shows while its process runs (looked for often enough to see
  // a window that lives a tenth of a second); empty if it never does.
  std::string windowOf(Child& courseware) {
    std::string found;
    if (!eventually(
            [&] {
              found =
                  output({"xdotool", "search", "--onlyvisible", "--class", "courseware"}, display);
              return !found.empty() && courseware.running();
            },
            20000ms, 10ms))
      return {};
    return found.substr(0, found.find('\n'));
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
  auto app = appWithMovie(fixtureText("render/window.movie"));
  shotDir = app->dir();
  auto courseware = startCourseware(*app);

  std::string window = windowOf(*courseware);
  ASSERT_FALSE(window.empty()) << "no courseware window";
  // The window first shown is the one drawn in, not one made over when the renderer comes.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(windowOf(*courseware), window) << "the window was made again after it showed";
  // Its title is the one the movie's root gives, in Arabic.
  EXPECT_EQ(output({"xdotool", "getwindowname", window}, display), "الوطن العربي\n");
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
  const std::string movie = fixtureText("render/window.movie");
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

// The keys as the window gets them: Tab brings the ring to the menu's first entry, Shift+Tab (one
// key to SDL, with the shift held) round to the exit, and Return there ends the application.
TEST_P(WindowEndToEnd, TheKeyboardWalksTheMenuAndLeavesByTheExit) {
  std::ifstream unit(std::string(DIST_DIR) + "/unit.movie", std::ios::binary);
  std::stringstream movie;
  movie << unit.rdbuf();
  auto app = appWithMovie(movie.str());
  shotDir = app->dir();
  auto courseware = startCourseware(*app);
  std::string window = windowOf(*courseware);
  ASSERT_FALSE(window.empty()) << "no courseware window";
  // Stage (x, 7), the ring's blue band above an entry of the menu row, on the 1600x900 screen.
  auto blueAbove = [](const Image& shot, double stageX) {
    return rgb(shot, static_cast<int>(80 + stageX * 1.125), 8) == 0x0000cc;
  };
  auto ringAbove = [&](double stageX) {
    return eventually([&] {
      auto shot = screenshot();
      return shot && blueAbove(*shot, stageX);
    });
  };
  const double firstEntry = 954, exitEntry = 114;  // the middles of button_1 and ext
  std::optional<Image> shot;
  ASSERT_TRUE(eventually([&] {
    shot = screenshot();
    return shot && rgb(*shot, 800, 860) == 0xfbf8f1;  // the home screen's ground, below the title
  })) << "the unit did not start";
  EXPECT_FALSE(blueAbove(*shot, firstEntry)) << "a ring before any key";
  output({"xdotool", "key", "Tab"}, display);
  EXPECT_TRUE(ringAbove(firstEntry)) << "Tab did not bring the ring to the first entry";
  output({"xdotool", "key", "shift+Tab"}, display);
  EXPECT_TRUE(ringAbove(exitEntry)) << "Shift+Tab did not go round to the exit";
  output({"xdotool", "key", "Return"}, display);
  EXPECT_TRUE(eventually([&] { return !courseware->running(); })) << "Return did not exit";
  auto status = courseware->stop(SIGTERM);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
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
  tools::Finished done =
      tools::runToEnd({testing_support::programCommand(app->dir() + "/courseware"),
                       {"DISPLAY=", "SDL_AUDIODRIVER=dummy"}});
  EXPECT_EQ(done.status, 1) << done.output;
  EXPECT_NE(done.output.find("unit.movie:"), std::string::npos) << done.output;
}

}  // namespace
