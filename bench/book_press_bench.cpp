// The pupil's press on the book in the real window under Xvfb until its first page is on the
// screen, and the peak resident memory once it is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/xvfb_screen.h"
#include "stage/window/drawing_path.h"

namespace {

using namespace xvfb_bench;

// A cold process at home; the pupil goes to the shelf and presses the book: the time until its
// first page is on the screen, and the peak once it is, each repetition.
void BM_BookPressToFirstPageUnderXvfb(benchmark::State& state) {
  Controls at = findControls();
  if (!at.found) return state.SkipWithError("the driver did not find the controls");
  Screen screen(width(state), height(state));
  if (!screen.ok()) return state.SkipWithError("Xvfb did not start");
  std::vector<Sample> home = samplesAfter("", screen.place(), 0, 0, kStageWidth, kStageHeight);
  std::vector<Sample> shelf =
      samplesAfter("click button_4\nadvance 20\n", screen.place(), 0, 0, kStageWidth, kStageHeight);
  std::vector<Sample> firstPage = samplesAfter(kBookCommands, screen.place(), 411, 202, 219, 310,
                                               "click button_4\nadvance 20\n");
  if (firstPage.empty()) return state.SkipWithError("the driver drew no first page");
  for (auto _ : state) {
    auto app = spawn(screen.display(), {appPath()}, {{stage::kDrawingPathVariable, "software"}});
    bool shown = waitFor([&] { return screen.shows(home); }, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    shown = shown && screen.click(at.x[Controls::BookShelf], at.y[Controls::BookShelf]) &&
            waitFor([&] { return screen.shows(shelf); }, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Pressed beforehand; the release, which clicks, is timed from before xdotool starts, and
    // xdotool's own start (timed on a move to where the pointer already is) is told apart.
    std::string book = screen.at(at.x[Controls::Book], at.y[Controls::Book]);
    shown = shown && screen.xdotool(book + " mousedown 1");
    auto idle = Clock::now();
    shown = shown && screen.xdotool(book);
    double xdotoolMs = std::chrono::duration<double, std::milli>(Clock::now() - idle).count();
    auto press = Clock::now();
    shown = shown && screen.xdotool("mouseup 1") &&
            waitFor([&] { return screen.shows(firstPage); }, 10);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - press).count();
    std::this_thread::sleep_for(kSettle);
    double peak = peakMiB(app->pid());
    stop(app);
    waitFor([&] { return screen.black(); }, 5);
    if (!shown) return state.SkipWithError("the first page did not appear");
    state.SetIterationTime(ms / 1000);
    state.counters["peak_MiB"] = peak;
    state.counters["xdotool_ms"] = xdotoolMs;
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

}  // namespace
