// The unit shell in process: how long a section move takes from the press to the resting
// frame, and whether memory stays flat as the pupil visits every section again and again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/unit_files.h"
#include "bench/headless_unit.h"

namespace {

using bench_support::HeadlessUnit;
using bench_support::statusKb;

// The real unit movie from the built application folder.
struct Unit : HeadlessUnit {
  Unit() : HeadlessUnit(DIST_DIR, unit::kUnitMovie) {}

  // Home, then every section forward by its main button, the textbook host, and home again.
  bool visitEverySection() {
    for (const char* button : {"button_1", "button_2", "button_3", "button_4", "book", "ret"}) {
      if (!press(button)) return false;
      stage().advanceFrames(20);  // badges, back-links and content have played in
    }
    return frame() == 1;
  }
};

size_t nodesBelow(const stage::Node& n) {
  size_t count = 1;
  for (auto& c : n.children()) count += nodesBelow(*c);
  return count;
}

// Press a main button on the home screen and play on to the section's resting frame.
void BM_SectionMoveFromHome(benchmark::State& state) {
  Unit unit;
  if (!unit.error().empty()) {
    state.SkipWithError(unit.error().c_str());
    return;
  }
  const std::string button = "button_" + std::to_string(state.range(0));
  const int resting = 1 + 2 * static_cast<int>(state.range(0));
  for (auto _ : state) {
    unit.press(button);
    unit.stage().advanceFrames(1);
    state.PauseTiming();
    bool rested = unit.frame() == resting;
    unit.stage().advanceFrames(10);  // the title back-link arms
    unit.press("button_8");          // and takes the pupil home again
    unit.stage().flushTrash();
    state.ResumeTiming();
    if (!rested || unit.frame() != 1) {
      state.SkipWithError("the move did not rest where it should");
      return;
    }
  }
}
BENCHMARK(BM_SectionMoveFromHome)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// The same move until the resting frame has been drawn: the new screen's leaves are rasterized
// and the stage composed, as the pupil sees it.
void BM_SectionMoveDrawn(benchmark::State& state) {
  Unit unit;
  if (!unit.error().empty()) {
    state.SkipWithError(unit.error().c_str());
    return;
  }
  unit.draw();
  const std::string button = "button_" + std::to_string(state.range(0));
  for (auto _ : state) {
    unit.press(button);
    unit.stage().advanceFrames(1);
    unit.draw();
    state.PauseTiming();
    unit.stage().advanceFrames(10);
    unit.press("button_8");
    unit.stage().advanceFrames(1);
    unit.draw();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SectionMoveDrawn)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// Section moves and summary page turns drawn on screens of several sizes, each screen's first
// visit (a fresh compositor: every leaf rasterized at the output's scale) and a later one.
void BM_FirstAndLaterVisitsDrawn(benchmark::State& state) {
  int w = int(state.range(0)), h = int(state.range(1));
  bool first = state.range(2) == 1;
  state.SetLabel(first ? "first visits" : "later visits");
  Unit unit;
  if (!unit.error().empty()) return state.SkipWithError(unit.error().c_str());
  const std::vector<const char*> route = {"button_1", "button_22", "button_22", "button_23",
                                          "button_8", "button_2",  "button_8",  "button_3",
                                          "button_8", "button_4",  "button_8"};
  auto walk = [&](bool timed) {
    for (const char* b : route) {
      unit.press(b);
      unit.stage().advanceFrames(1);
      if (!timed) state.PauseTiming();
      unit.drawAt(w, h);
      if (!timed) state.ResumeTiming();
      state.PauseTiming();
      unit.stage().advanceFrames(20);
      unit.drawAt(w, h);
      state.ResumeTiming();
    }
  };
  for (auto _ : state) {
    state.PauseTiming();
    if (first) unit.forgetRasters();
    unit.drawAt(w, h);
    state.ResumeTiming();
    walk(true);
  }
}
BENCHMARK(BM_FirstAndLaterVisitsDrawn)
    ->ArgsProduct({{1280}, {800}, {0, 1}})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMillisecond);

// Every section visited ten times: resident memory and the display tree stay as they were after
// the first visit.
void BM_VisitEverySectionTenTimes(benchmark::State& state) {
  for (auto _ : state) {
    Unit unit;
    if (!unit.error().empty()) {
      state.SkipWithError(unit.error().c_str());
      return;
    }
    if (!unit.visitEverySection()) {
      state.SkipWithError("a visit did not come home");
      return;
    }
    long rssAfterFirst = statusKb("VmRSS");
    size_t nodesAfterFirst = nodesBelow(*unit.stage().root());
    for (int round = 2; round <= 10; ++round) unit.visitEverySection();
    state.counters["rss_kb_after_1"] = static_cast<double>(rssAfterFirst);
    state.counters["rss_kb_after_10"] = static_cast<double>(statusKb("VmRSS"));
    state.counters["peak_kb"] = static_cast<double>(statusKb("VmHWM"));
    state.counters["nodes_after_1"] = static_cast<double>(nodesAfterFirst);
    state.counters["nodes_after_10"] = static_cast<double>(nodesBelow(*unit.stage().root()));
  }
}
BENCHMARK(BM_VisitEverySectionTenTimes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
