// The pupil's press on the book in the real window under Xvfb until its first page is on the
// screen, and the peak resident memory once it is; and the same against a PDF reader (mupdf) on
// a PDF of the same pages (bench/pdf_reader.sh makes it and installs the reader).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/xvfb_screen.h"
#include "stage/window/drawing_path.h"

namespace {

using namespace xvfb_bench;

struct FirstPage {
  bool shown = false;
  double ms = 0, peakMiB = 0, xdotoolMs = 0;
};

// What the press on the book is timed by: the screens before it and the first page.
struct BookScreens {
  std::vector<Sample> home, shelf, firstPage;
  explicit BookScreens(const Placement& place)
      : home(samplesAfter("", place, 0, 0, kStageWidth, kStageHeight)),
        shelf(samplesAfter("click button_4\nadvance 20\n", place, 0, 0, kStageWidth, kStageHeight)),
        firstPage(samplesAfter(kBookCommands, place, 411, 202, 219, 310,
                               "click button_4\nadvance 20\n")) {}
};

// A cold process at home; the pupil goes to the shelf and presses the book: the time until its
// first page is on the screen, and the peak once it is.
FirstPage pressBook(const Screen& screen, const Controls& at, const BookScreens& look) {
  FirstPage f;
  auto app = spawn(screen.display(), {appPath()}, {{stage::kDrawingPathVariable, "software"}});
  bool shown = waitFor([&] { return screen.shows(look.home); }, 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  shown = shown && screen.click(at.x[Controls::BookShelf], at.y[Controls::BookShelf]) &&
          waitFor([&] { return screen.shows(look.shelf); }, 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Pressed beforehand; the release, which clicks, is timed from before xdotool starts, and
  // xdotool's own start (timed on a move to where the pointer already is) is told apart.
  std::string book = screen.at(at.x[Controls::Book], at.y[Controls::Book]);
  shown = shown && screen.xdotool(book + " mousedown 1");
  auto idle = Clock::now();
  shown = shown && screen.xdotool(book);
  f.xdotoolMs = std::chrono::duration<double, std::milli>(Clock::now() - idle).count();
  auto press = Clock::now();
  f.shown = shown && screen.xdotool("mouseup 1") &&
            waitFor([&] { return screen.shows(look.firstPage); }, 10);
  f.ms = std::chrono::duration<double, std::milli>(Clock::now() - press).count();
  std::this_thread::sleep_for(kSettle);
  f.peakMiB = peakMiB(app->pid());
  stop(app);
  waitFor([&] { return screen.black(); }, 5);
  return f;
}

// Runs a benchmark's body once the controls are found, the screen is up and the screens the
// press is timed by are drawn; or says why it cannot run.
template <class Body>
void onBookScreen(benchmark::State& state, Body body) {
  Controls at = findControls();
  if (!at.found) return state.SkipWithError("the driver did not find the controls");
  Screen screen(width(state), height(state));
  if (!screen.ok()) return state.SkipWithError("Xvfb did not start");
  BookScreens look(screen.place());
  if (look.firstPage.empty()) return state.SkipWithError("the driver drew no first page");
  body(screen, at, look);
}

void BM_BookPressToFirstPageUnderXvfb(benchmark::State& state) {
  onBookScreen(state, [&](const Screen& screen, const Controls& at, const BookScreens& look) {
    for (auto _ : state) {
      FirstPage f = pressBook(screen, at, look);
      if (!f.shown) return state.SkipWithError("the first page did not appear");
      state.SetIterationTime(f.ms / 1000);
      state.counters["peak_MiB"] = f.peakMiB;
      state.counters["xdotool_ms"] = f.xdotoolMs;
    }
  });
}
BENCHMARK(BM_BookPressToFirstPageUnderXvfb)
    ->Args({kStageWidth, kStageHeight})
    ->Args({3840, 2160})
    ->Apply(sevenColdRuns);

// The variable naming the PDF of the pages; without it the comparison is skipped.
constexpr const char* kBookPdfVariable = "COURSEWARE_BOOK_PDF";
// The pages' paper.
constexpr unsigned long kPaper = 0xfbf7ee;

// The reader started cold until its first page, fitted to the screen's height as a reader in full
// screen shows a page, is on the screen, against the pupil's press on the book until its first
// page shows, in the same repetition; and the peak memory of each then.
void BM_BookAgainstPdfReaderUnderXvfb(benchmark::State& state) {
  const char* pdf = std::getenv(kBookPdfVariable);
  if (!pdf || !std::filesystem::exists(pdf))
    return state.SkipWithError("no PDF of the pages: run bench/pdf_reader.sh");
  onBookScreen(state, [&](const Screen& screen, const Controls& at, const BookScreens& look) {
    // A grid over where the page stands: its paper shows between the words and figures once the
    // page is drawn.
    std::vector<Sample> paper;
    double pageW = 600.0 / 850 * height(state), pageH = height(state);
    for (int gy = 1; gy < 8; ++gy) {
      for (int gx = 1; gx < 8; ++gx)
        paper.push_back(
            {int((width(state) - pageW) / 2 + pageW * gx / 8), int(pageH * gy / 8), kPaper});
    }
    auto onPaper = [&] {
      size_t n = 0;
      for (const Sample& s : paper) n += screen.shows({s});
      return n >= paper.size() / 3;
    };
    std::string dpi = std::to_string(72.0 * height(state) / 850);
    for (auto _ : state) {
      FirstPage book = pressBook(screen, at, look);
      auto begin = Clock::now();
      auto reader = spawn(screen.display(), {"mupdf", "-r", dpi, pdf});
      bool shown = waitFor(onPaper, 10);
      double readerMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
      std::this_thread::sleep_for(kSettle);
      double readerPeak = peakMiB(reader->pid());
      stop(reader);
      waitFor([&] { return screen.black(); }, 5);
      if (!book.shown || !shown)
        return state.SkipWithError(book.shown ? "the reader showed no page" : "no first page");
      state.SetIterationTime(book.ms / 1000);
      state.counters["peak_MiB"] = book.peakMiB;
      state.counters["reader_ms"] = readerMs;
      state.counters["reader_peak_MiB"] = readerPeak;
    }
  });
}
BENCHMARK(BM_BookAgainstPdfReaderUnderXvfb)
    ->Args({kStageWidth, kStageHeight})
    ->Args({3840, 2160})
    ->Apply(sevenColdRuns);

}  // namespace
