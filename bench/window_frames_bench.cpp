// The cost of each frame the real window draws under Xvfb during section moves, page turns and
// page-turn effects in the textbook at its top zoom, as the window itself logs it, beside SDL's
// floor at the screen's size (each of its frames fills and shows the whole window), with the peak
// resident memory after them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/xvfb_screen.h"
#include "stage/display/effect.h"
#include "stage/window/drawing_path.h"
#include "stage/window/frame_log.h"

namespace {

namespace fs = std::filesystem;
using namespace xvfb_bench;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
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

// A build before frames waited for their images, and the floor, give three columns.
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

// COURSEWARE_FRAME_LOGS names a folder that keeps each run's frame log, named after the run, to
// see which frames were slow; otherwise the log goes.
void keepLog(const std::string& log, const benchmark::State& state, Activity activity) {
  static int run = 0;
  if (const char* dir = std::getenv("COURSEWARE_FRAME_LOGS")) {
    const char* what[] = {"section_moves", "page_turns", "book_effect"};
    std::string name = std::string(what[int(activity)]) + "-" + std::to_string(state.range(0)) +
                       "x" + std::to_string(state.range(1)) + "-" + std::to_string(state.range(2)) +
                       "-" + std::to_string(getpid()) + "-" + std::to_string(++run) + ".txt";
    std::error_code failed;
    fs::rename(log, fs::path(dir) / name, failed);
    if (!failed) return;
  }
  unlink(log.c_str());
}

// One cold process through one activity, clicked with xdotool; the frames drawn while it runs
// (not those that lead to it, nor the start-up frame) and the peak after it.
void BM_FramesUnderXvfb(benchmark::State& state, Activity activity) {
  auto effect = static_cast<stage::EffectKind>(state.range(2));
  if (activity == Activity::BookEffect) state.SetLabel(stage::effectName(effect));
  // What the driver shows of the build is the same for every run at a size: found once.
  static const Controls at = findControls();
  if (!at.found) return state.SkipWithError("the driver did not find the controls");
  Screen screen(width(state), height(state));
  if (!screen.ok()) return state.SkipWithError("Xvfb did not start");
  static std::map<std::pair<int, int>, std::vector<Sample>> homes, firstPages;
  std::pair<int, int> size{width(state), height(state)};
  if (!homes.count(size))
    homes[size] = samplesAfter("", screen.place(), 0, 0, kStageWidth, kStageHeight);
  if (activity == Activity::BookEffect && !firstPages.count(size)) {
    firstPages[size] = samplesAfter(kBookCommands, screen.place(), 411, 202, 219, 310,
                                    "click button_4\nadvance 20\n");
  }
  const std::vector<Sample>& home = homes[size];
  const std::vector<Sample>& firstPage = firstPages[size];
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
    keepLog(log, state, activity);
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
// Rotate on every screen; each other effect where it matters most: the stage's size, a tablet's
// and 4K.
BENCHMARK_CAPTURE(BM_FramesUnderXvfb, book_effect_at_top_zoom, Activity::BookEffect)
    ->Apply([](auto* b) {
      everyScreenWithEffect(b, stage::EffectKind::Rotate);
      for (int k = 0; k < stage::kEffectKinds; ++k) {
        if (k == int(stage::EffectKind::Rotate)) continue;
        b->Args({kStageWidth, kStageHeight, k});
        b->Args({2560, 1600, k});
        b->Args({3840, 2160, k});
      }
    }) -> Unit(benchmark::kSecond) -> Iterations(1);

}  // namespace
