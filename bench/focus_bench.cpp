// The keyboard focus follows the stage after every event and frame that changed something: what
// one walk costs on the busiest screen (the textbook in its host: its buttons, the page and 31
// tiles) and on home.
#include <benchmark/benchmark.h>

#include "app/unit_files.h"
#include "bench/headless_unit.h"

namespace {

using bench_support::HeadlessUnit;

void refreshes(benchmark::State& state, HeadlessUnit& app) {
  stage::KeyboardFocus& focus = app.stage().input().focus();
  app.stage().key("Tab");  // the ring shows: the refresh follows it too
  for (auto _ : state) {
    app.stage().markChanged();  // as any change does: the refresh walks the screen
    focus.refresh();
  }
  state.counters["focused"] = focus.focused() ? 1 : 0;
}

void BM_FocusRefreshOnHome(benchmark::State& state) {
  HeadlessUnit app(DIST_DIR, unit::kUnitMovie);
  if (!app.error().empty()) return state.SkipWithError(app.error().c_str());
  refreshes(state, app);
}
BENCHMARK(BM_FocusRefreshOnHome)->Unit(benchmark::kMicrosecond);

void BM_FocusRefreshOnTheTextbook(benchmark::State& state) {
  HeadlessUnit app(DIST_DIR, unit::kUnitMovie, {{"libraryAddress", ""}});
  if (!app.error().empty()) return state.SkipWithError(app.error().c_str());
  app.press("button_4");
  app.stage().advanceFrames(30);
  app.press("book");
  app.stage().advanceFrames(60);  // loaded, the local font pack taken, the screen made
  if (!app.find("mbk/myLoader/*/book")) return state.SkipWithError("the textbook did not open");
  refreshes(state, app);
}
BENCHMARK(BM_FocusRefreshOnTheTextbook)->Unit(benchmark::kMicrosecond);

}  // namespace
