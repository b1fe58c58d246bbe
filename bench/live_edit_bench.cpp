// The authoring mode: from a file saved to the changed frame composed, through the real folder
// watcher, the reader's checks, the tree made afresh where the pupil stands and the frame drawn
// as the window draws it without a GPU. The figure includes the watcher's wait for the writing to
// settle.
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
  for (int i = 0;
       i < 200 && !u.find("mbk/myLoader/*/book/pageArea/imageHolder/imageLoader/shown/*"); ++i)
    u.stage().advanceFrames(1);
  return u.find("mbk/myLoader/*/book/pageArea/imageHolder/imageLoader/shown/*") != nullptr;
}

const Edit kSummary{"unit/summary.xml", "\"نهر النيل\"", "summary/lessonTitle", toSummary};
const Edit kQuestion{"unit/question_bank.xml", ".ينبع النيل الأبيض من بحيرة فيكتوريا",
                     "questions/*/statement/line", toQuestions};
const Edit kPage{"u2all/1.movie", "bold=\"true\">الموارد المائية فى مصر",
                 "mbk/myLoader/*/book/pageArea/imageHolder/imageLoader/shown/*/heading",
                 toTextbook};

}  // namespace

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
