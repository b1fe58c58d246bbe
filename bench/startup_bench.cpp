// The real application in a real window under Xvfb on screens of the sizes pupils have (a
// projector's 1024x768 to a 4K monitor), each paired in the same repetition with SDL's floor at
// that size (a program showing one cleared frame): the process start until the home screen's own
// colours are on the screen, with the peak resident memory of both.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/xvfb_screen.h"
#include "stage/window/drawing_path.h"

namespace {

using namespace xvfb_bench;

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
    ->Apply(sevenColdRuns);
BENCHMARK_CAPTURE(BM_StartToHomeUnderXvfb, gpu, "gpu")
    ->Args({kStageWidth, kStageHeight})
    ->Apply(sevenColdRuns);

}  // namespace
