// The textbook in process: from the press on the book to its first page drawn, one page
// rasterized in the normal view, frames during each page-turn effect on a page zoomed to 5.3, a
// zoom step re-rasterized at rest, and resident memory over 1,000 visits through the host.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/headless_unit.h"
#include "stage/display/clip.h"
#include "stage/display/effect.h"
#include "stage/display/loader.h"

namespace {

namespace fs = std::filesystem;

// The built application folder with every page file the representative fixture page (a full
// page of Arabic text and a figure), so that the figures hold whatever pages have landed.
class BookFolder {
 public:
  BookFolder() {
    char tmpl[] = "/tmp/courseware-bench-XXXXXX";
    dir_ = mkdtemp(tmpl);
    // Hard links: the folder refuses symbolic links that lead out of it.
    for (auto& e : fs::directory_iterator(DIST_DIR)) {
      if (e.path().filename() != "u2all")
        fs::copy(e.path(), dir_ / e.path().filename(),
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
    }
    fs::create_directories(dir_ / "u2all");
    for (int n = 1; n <= 31; ++n) {
      fs::copy_file(fs::path(FIXTURES_DIR) / "book/full_page.movie",
                    dir_ / "u2all" / (std::to_string(n) + ".movie"));
    }
  }
  ~BookFolder() { fs::remove_all(dir_); }
  std::string dir() const { return dir_.string() + "/"; }

 private:
  fs::path dir_;
};

using bench_support::HeadlessUnit;
using bench_support::statusKb;

// Frames of the timeline until the page shown under `book` has loaded. Pages are read on a
// worker: between frames it is given a moment of real time, up to five seconds in all.
bool settle(HeadlessUnit& h, const std::string& book) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
    auto* shown =
        dynamic_cast<stage::Loader*>(h.find(book + "/pageArea/imageHolder/imageLoader/shown"));
    if (shown && shown->state() == stage::LoadState::Loaded) return true;
    h.stage().advanceFrames(1);
    if (i >= 200) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

const char* kHostBook = "mbk/myLoader/*/book";

bool skipOn(benchmark::State& state, const HeadlessUnit& h) {
  if (h.error().empty()) return false;
  state.SkipWithError(h.error().c_str());
  return true;
}

// Inside the unit: the press on the book until the first page and the visible thumbnails are
// drawn; the library comes from the folder (no network wait).
void BM_BookPressToFirstPageDrawn(benchmark::State& state) {
  BookFolder folder;
  HeadlessUnit unit(folder.dir(), "unit.movie");
  if (skipOn(state, unit)) return;
  for (auto _ : state) {
    state.PauseTiming();
    unit.click("button_4");
    unit.stage().advanceFrames(20);
    unit.draw();
    state.ResumeTiming();
    unit.click("**/@TextbookEntry/book");
    if (!settle(unit, kHostBook)) {
      state.SkipWithError("the first page never loaded");
      return;
    }
    unit.draw();
    state.PauseTiming();
    unit.click("ret");
    unit.stage().advanceFrames(2);
    unit.draw();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BookPressToFirstPageDrawn)->Unit(benchmark::kMillisecond);

// One page rasterized afresh at the normal view's device scale, standalone (2.8 x 0.26 a unit).
void BM_PageRasterizedAtNormalView(benchmark::State& state) {
  BookFolder folder;
  HeadlessUnit page(folder.dir(), "u2all/1.movie");
  if (skipOn(state, page)) return;
  page.stage().root()->setScale(2.8 * 156 / 600);
  for (auto _ : state) {
    page.forgetRasters();
    page.draw();
  }
}
BENCHMARK(BM_PageRasterizedAtNormalView)->Unit(benchmark::kMillisecond);

// Frames at 60 a second through each effect on a page zoomed to 5.3, inside the unit's host
// (range 1 = 1) or standalone, on an output of the stage's size or a 4K one; the 99th percentile, with every page seen once before (its rasters
// made), and the slowest first frame of a page never seen, which rasterizes it.
void BM_EffectFrameAtTopZoom(benchmark::State& state) {
  auto kind = static_cast<stage::EffectKind>(state.range(0));
  bool inUnit = state.range(1) == 1;
  int width = int(state.range(2)), height = int(state.range(3));
  state.SetLabel(std::string(stage::effectName(kind)) + (inUnit ? " in the unit" : " standalone"));
  BookFolder folder;
  stage::SettingOverrides settings{{"transitionType", stage::effectName(kind)}};
  HeadlessUnit book(folder.dir(), inUnit ? "unit.movie" : "book_u2_all.movie", settings);
  if (skipOn(state, book)) return;
  std::string at = "book";
  if (inUnit) {
    book.click("button_4");
    book.stage().advanceFrames(20);
    book.click("**/@TextbookEntry/book");
    at = kHostBook;
  }
  if (!settle(book, at)) return state.SkipWithError("the first page never loaded");
  auto press = [&](const char* control) { book.click(at + "/" + control); };
  for (int i = 0; i < 5; ++i) press("zoomin");
  book.stage().advanceTime(200);
  book.drawAt(width, height);
  book.stage().advanceTime(200);
  book.drawAt(width, height);
  auto timed = [&] {
    auto t0 = std::chrono::steady_clock::now();
    book.drawAt(width, height);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  };
  double firstShow = 0;
  for (int page = 0; page < 31; ++page) {
    press("next_btn");
    book.stage().advanceFrames(1);
    firstShow = std::max(firstShow, timed());
    book.stage().advanceTime(300);
    book.drawAt(width, height);
  }
  std::vector<double> frames;
  for (auto _ : state) {
    press("next_btn");
    book.stage().advanceFrames(1);  // the new page loads
    while (book.stage().runningAnimations() > 0) {
      frames.push_back(timed());
      book.stage().advanceTime(1000.0 / 60);
    }
    book.drawAt(width, height);
  }
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
  state.counters["new_page_frame_ms"] = firstShow;
}
BENCHMARK(BM_EffectFrameAtTopZoom)
    ->Apply([](auto* b) {
      for (int k = 0; k < stage::kEffectKinds; ++k) {
        for (int inUnit : {0, 1}) {
          b->Args({k, inUnit, 1280, 800});
          b->Args({k, inUnit, 3840, 2160});
        }
      }
    })
    ->Unit(benchmark::kMillisecond);

// A zoom step once it has rested: the page drawn afresh at its new device scale.
void BM_ZoomStepRasterizedAtRest(benchmark::State& state) {
  BookFolder folder;
  HeadlessUnit book(folder.dir(), "book_u2_all.movie");
  if (skipOn(state, book)) return;
  if (!settle(book, "book")) return state.SkipWithError("the first page never loaded");
  book.draw();
  bool in = true;
  for (auto _ : state) {
    state.PauseTiming();
    book.click(in ? "book/zoomin" : "book/zoomout2");
    in = !in;
    book.draw();  // resampled while it changes
    book.stage().advanceTime(stage::LeafCache::kRestMs + 10);
    state.ResumeTiming();
    book.draw();
  }
}
BENCHMARK(BM_ZoomStepRasterizedAtRest)->Unit(benchmark::kMillisecond);

// 1,000 visits of the textbook through the host, each drawn: resident memory stays flat.
void BM_ThousandTextbookVisits(benchmark::State& state) {
  for (auto _ : state) {
    BookFolder folder;
    HeadlessUnit unit(folder.dir(), "unit.movie");
    if (skipOn(state, unit)) return;
    auto visit = [&] {
      unit.click("button_4");
      unit.stage().advanceFrames(20);
      unit.click("**/@TextbookEntry/book");
      bool shown = settle(unit, kHostBook);
      unit.draw();
      unit.click("ret");
      unit.stage().advanceFrames(2);
      unit.draw();
      return shown;
    };
    for (int i = 0; i < 20; ++i) visit();
    long before = statusKb("VmRSS");
    for (int i = 0; i < 1000; ++i) {
      if (!visit()) {
        state.SkipWithError("a visit did not show its page");
        return;
      }
    }
    state.counters["rss_kb_before"] = double(before);
    state.counters["rss_growth_kb"] = double(statusKb("VmRSS") - before);
  }
}
BENCHMARK(BM_ThousandTextbookVisits)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
