// The authoring mode: from a file saved to the changed frame composed, through the real folder
// watcher, the reader's checks, the tree made afresh where the pupil stands and the frame drawn
// as the window draws it without a GPU (the figure includes the watcher's wait for the writing
// to settle); and resident memory over a hundred reloads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "bench/headless_unit.h"
#include "stage/display/text_block.h"
#include "stage/reload/live_edits.h"

namespace {

namespace fs = std::filesystem;
using bench_support::HeadlessUnit;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The built application folder, hard-linked, with its own copy of the file that is edited.
class EditableFolder {
 public:
  explicit EditableFolder(const std::string& edited) {
    char tmpl[] = "/tmp/courseware-live-XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::copy(DIST_DIR, dir_, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    fs::remove(dir_ / edited);
    fs::copy_file(fs::path(DIST_DIR) / edited, dir_ / edited);
  }
  ~EditableFolder() { fs::remove_all(dir_); }
  std::string dir() const { return dir_.string() + "/"; }

 private:
  fs::path dir_;
};

struct Edit {
  std::string file;   // relative to the folder
  std::string after;  // what the edit is written after, once in the file: a shown text's end
  std::string shown;  // the path of the text block that shows it
  std::function<bool(HeadlessUnit&)> goThere;
};

void BM_SaveToChangedFrame(benchmark::State& state, const Edit& edit) {
  EditableFolder folder(edit.file);
  HeadlessUnit unit(folder.dir(), "unit.movie");
  if (!unit.error().empty()) return state.SkipWithError(unit.error().c_str());
  auto live = stage::LiveEdits::watch(folder.dir(), unit.player(), unit.readLog(),
                                      unit.behaviours(), unit.text());
  if (!live) return state.SkipWithError(live.error().describe().c_str());
  if (!edit.goThere(unit)) return state.SkipWithError("the screen was not reached");
  unit.draw();
  std::string original = readFile(fs::path(folder.dir()) / edit.file);
  int take = 0;
  for (auto _ : state) {
    std::string mark = " " + std::to_string(++take);
    std::string text = original;
    text.insert(text.find(edit.after) + edit.after.size(), mark);
    auto start = std::chrono::steady_clock::now();
    std::ofstream(fs::path(folder.dir()) / edit.file, std::ios::binary | std::ios::trunc) << text;
    std::optional<stage::Reloader::Outcome> outcome;
    while ((outcome = live.value()->takeSaved(2000)) &&
           *outcome != stage::Reloader::Outcome::Taken) {
    }
    unit.draw();
    auto end = std::chrono::steady_clock::now();
    auto* shown = dynamic_cast<stage::TextBlock*>(unit.find(edit.shown));
    if (!outcome || !shown || !shown->text().ends_with(mark))
      return state.SkipWithError("the edit was not shown");
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

bool toSummary(HeadlessUnit& u) {
  u.click("button_1");
  u.stage().advanceFrames(2);
  return u.frame() == 3;
}

bool toQuestions(HeadlessUnit& u) {
  u.click("button_2");
  u.stage().advanceFrames(3);
  return u.frame() == 5;
}

bool toTextbook(HeadlessUnit& u) {
  u.click("button_4");
  u.stage().advanceFrames(20);
  u.click("**/@TextbookEntry/book");
  // The page is read on a worker: real time for it, as the window's loop would give.
  const std::string page = "mbk/myLoader/*/book/pageArea/imageHolder/imageLoader/shown/*";
  for (int i = 0; i < 2000 && !u.find(page); ++i) {
    usleep(1000);
    u.stage().advanceFrames(1);
  }
  return u.find(page) != nullptr;
}

const Edit kSummary{"unit/summary.xml", "\"نهر النيل\"", "summary/lessonTitle", toSummary};
const Edit kQuestion{"unit/question_bank.xml", ".ينبع النيل الأبيض من بحيرة فيكتوريا",
                     "questions/*/statement/line", toQuestions};
const Edit kPage{"u2all/1.movie", "bold=\"true\">الموارد المائية فى مصر",
                 "mbk/myLoader/*/book/pageArea/imageHolder/imageLoader/shown/*/heading",
                 toTextbook};

// Resident memory over a hundred reloads on the textbook's page (the largest screen to make
// again), each drawn, after ten to warm the caches: what a long authoring session costs.
void BM_HundredReloadsMemory(benchmark::State& state) {
  EditableFolder folder(kPage.file);
  HeadlessUnit unit(folder.dir(), "unit.movie");
  if (!unit.error().empty()) return state.SkipWithError(unit.error().c_str());
  if (!toTextbook(unit)) return state.SkipWithError("the screen was not reached");
  stage::Reloader reloader(unit.player(), unit.readLog(), unit.behaviours());
  auto reload = [&] {
    bool taken = reloader.takeIn({kPage.file}) == stage::Reloader::Outcome::Taken;
    unit.draw();
    return taken;
  };
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) reload();
    long before = bench_support::statusKb("VmRSS");
    for (int i = 0; i < 100; ++i) {
      if (!reload()) return state.SkipWithError("a reload was refused");
    }
    state.counters["rss_growth_kb"] = double(bench_support::statusKb("VmRSS") - before);
  }
}

}  // namespace

BENCHMARK(BM_HundredReloadsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SaveToChangedFrame, summary_text, kSummary)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_SaveToChangedFrame, question, kQuestion)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_SaveToChangedFrame, textbook_page, kPage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
