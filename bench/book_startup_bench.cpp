// The textbook's start-up: from its first frame to the screen made, the download refused at once
// and the local copy taken (first visit of a run) or the copy already accepted (later visits);
// and the cost of checking the pack's digest.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "app/unit_behaviours.h"
#include "stage/movie/files.h"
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
