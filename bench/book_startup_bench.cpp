// The textbook's start-up: from its first frame to the screen made, the download refused at once
// and the local copy taken (first visit of a run) or the copy already accepted (later visits);
// a later visit inside one run, from the press on the book; and the cost of checking the pack's
// digest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/unit_behaviours.h"
#include "bench/headless_unit.h"
#include "stage/core/app_folder.h"
#include "stage/movie/instantiate.h"
#include "stage/platform/curl_fetcher.h"
#include "stage/platform/digest.h"
#include "stage/platform/library_cache.h"
#include "stage/player.h"
#include "stage/text/text_engine.h"

namespace {

const stage::SettingOverrides kRefused{{"libraryAddress", "http://127.0.0.1:1/book-fonts.pack"}};

struct Visit {
  stage::BehaviourRegistry registry;
  stage::AppFolder files{DIST_DIR};
  stage::CurlFetcher fetcher;

  // Opens the textbook movie and runs its loop until the screen is made; false if it never is.
  bool run(stage::TextEngine& text, stage::LibraryCache& cache) {
    stage::Services services;
    services.text = &text;
    services.faces = &text;
    services.fetcher = &fetcher;
    services.libraries = &cache;
    services.settings = &kRefused;
    stage::Player player(files, registry, services);
    if (!player.open("book_u2_all.movie")) return false;
    for (int tick = 0; tick < 240; ++tick) {
      if (stage::findDescendant(*player.stage().root(), "book")) return true;
      fetcher.waitIdle(5000);
      player.stage().advanceFrames(1);
    }
    return false;
  }
};

void BM_BookStartupFromTheLocalCopy(benchmark::State& state) {
  Visit visit;
  unit::registerBehaviours(visit.registry);
  for (auto _ : state) {
    state.PauseTiming();
    auto text = stage::TextEngine::open(DIST_DIR);  // a new run: no pack added yet
    stage::LibraryCache cache;
    state.ResumeTiming();
    if (!text || !visit.run(**text, cache)) state.SkipWithError("the screen was never made");
    state.PauseTiming();
    text = stage::Error{};  // freed outside the measurement
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BookStartupFromTheLocalCopy)->Unit(benchmark::kMillisecond);

// Each visit is a new player, as a new run of the app: besides the visit it starts the page
// worker and joins it when the player goes, which the app does once a run. What a pupil pays on a
// later visit is BM_BookLaterVisitInOneRun.
void BM_BookStartupFromTheAcceptedCopy(benchmark::State& state) {
  Visit visit;
  unit::registerBehaviours(visit.registry);
  auto text = stage::TextEngine::open(DIST_DIR);
  stage::LibraryCache cache;
  if (!text || !visit.run(**text, cache)) state.SkipWithError("the screen was never made");
  for (auto _ : state) {
    if (!visit.run(**text, cache)) state.SkipWithError("the screen was never made");
  }
}
BENCHMARK(BM_BookStartupFromTheAcceptedCopy)->Unit(benchmark::kMillisecond);

// A later visit inside one run, the library's copy accepted on the first: from the press on the
// book on the shelf until the book's screen is made in the unit. Pages load on the worker, so
// between frames it is given a moment of real time once many have gone by.
void BM_BookLaterVisitInOneRun(benchmark::State& state) {
  bench_support::HeadlessUnit unit(DIST_DIR, "unit.movie");
  if (!unit.error().empty()) return state.SkipWithError(unit.error().c_str());
  auto toShelf = [&] {
    unit.click("button_4");
    unit.stage().advanceFrames(20);
  };
  auto visit = [&] {
    if (!unit.click("**/@TextbookEntry/book")) return false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
      if (unit.find("mbk/myLoader/*/book")) return true;
      unit.stage().advanceFrames(1);
      if (i >= 200) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  };
  auto leave = [&] {
    unit.click("ret");
    unit.stage().advanceFrames(2);
  };
  toShelf();
  if (!visit()) return state.SkipWithError("the book's screen was never made");
  leave();
  for (auto _ : state) {
    state.PauseTiming();
    toShelf();
    state.ResumeTiming();
    if (!visit()) return state.SkipWithError("the book's screen was never made");
    state.PauseTiming();
    leave();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BookLaterVisitInOneRun)->Unit(benchmark::kMillisecond);

void BM_PackDigest(benchmark::State& state) {
  std::ifstream in(std::string(DIST_DIR) + "/book-fonts.pack", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string pack = s.str();
  for (auto _ : state) benchmark::DoNotOptimize(stage::sha256Hex(pack));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack.size()));
}
BENCHMARK(BM_PackDigest)->Unit(benchmark::kMillisecond);

}  // namespace
