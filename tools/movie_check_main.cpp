// courseware-check: reads movie files the way the application does and shows every frame of every
// clip symbol, reporting a broken file (file, line, problem), every text that runs out of its
// box, across or below it, every justified line that cannot fill its box, every number parted from
// its unit by a line break, every text too faint on the fill beneath it, and every control that
// has no name for the keyboard's users and their screen readers. With --layout it also
// reports, on every frame of each movie's root, text blocks that overlap and drawings that reach
// outside the stage: the rules for pages. For authors: run it after editing the content.
// SDL.h renames main so that on Windows SDL's entry point hands it UTF-8 arguments.
#include <SDL.h>

#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/unit_behaviours.h"
#include "app/unit_files.h"
#include "stage/core/app_folder.h"
#include "stage/core/guarded.h"
#include "stage/display/button.h"
#include "stage/display/clip.h"
#include "stage/display/text_block.h"
#include "stage/driver/paths.h"
#include "stage/input/controls.h"
#include "stage/movie/instantiate.h"
#include "stage/movie/movie_reader.h"
#include "stage/stage.h"
#include "stage/text/text_engine.h"
#include "stage/watch/folder_watcher.h"
#include "tools/check/contrast.h"
#include "tools/check/line_rules.h"
#include "tools/layout_rules.h"

namespace {

constexpr double kSlack = 0.5;  // rounding of glyph advances
constexpr double kWatchWaitMs = 60000;

int usage() {
  std::cerr << "usage: courseware-check [--app-dir DIR] [--layout] [--watch] [MOVIE ...]\n";
  return 2;
}

struct Checker {
  stage::TextEngine& text;
  bool layout = false;
  std::vector<std::string> problems;
  std::set<std::string> faint;
  std::set<std::string> unnamed;  // each control once, whatever the frames it stands on
  size_t blocks = 0, overflowing = 0, misset = 0, misplaced = 0;

  void checkTexts(const stage::Node& n, const std::string& where) {
    if (auto* t = dynamic_cast<const stage::TextBlock*>(&n); t && n.visible()) {
      ++blocks;
      checkFit(*t, where);
    }
    for (auto& c : n.children()) checkTexts(*c, where);
  }

  void checkFit(const stage::TextBlock& t, const std::string& where) {
    auto fail = [&](const std::string& what) {
      ++overflowing;
      problems.push_back(where + ": text \"" + t.text() + "\" at " + stage::pathOf(t) + " is " +
                         what);
    };
    for (const auto& line : text.lines(t)) {
      if (line.left >= -kSlack && line.left + line.width <= t.boxWidth() + kSlack) continue;
      return fail(std::to_string(int(line.width)) + " wide in a box of " +
                  std::to_string(int(t.boxWidth())));
    }
    // A block given a height must hold all its lines.
    if (double h = text.height(t); h > t.boxHeight() + kSlack) {
      fail(std::to_string(int(h)) + " high in a box of " + std::to_string(int(t.boxHeight())));
    }
    for (const std::string& p : check::lineProblems(
             t.text(), t.style().align == stage::TextAlign::Justify, t.boxWidth(), text.lines(t))) {
      ++misset;
      problems.push_back(where + ": text \"" + t.text() + "\" at " + stage::pathOf(t) + " is " + p);
    }
  }

  // Each named clip on its own stage, shown frame by frame as a pupil would see it.
  void checkSymbol(const stage::Movie& movie, stage::MovieMaker& maker, const std::string& name) {
    stage::Stage scratch({movie.width, movie.height, movie.fps}, stage::Services{.text = &text});
    auto made = maker.make(scratch, name);
    auto* clip = dynamic_cast<stage::Clip*>(made.get());
    if (!clip) return;
    scratch.setRoot(std::move(made));
    bool page = layout && name == movie.root;
    for (int f = 1; f <= clip->totalFrames(); ++f) {
      clip->stopAt(f);
      std::string where = movie.file + ": " + name + " frame " + std::to_string(f);
      checkTexts(*clip, where);
      checkContrast(*clip, where);
      checkNames(*clip, movie.file + ": " + name);
      if (!page) continue;
      // Each line's letters: its extent across, the glyphs' own height (a line box is taller).
      auto ink = [this](const stage::TextBlock& t) {
        std::vector<stage::Rect> out;
        std::optional<stage::Rect> glyphs = text.inkBounds(t);
        if (!glyphs) return out;
        const auto& lines = text.lines(t);
        for (const auto& line : lines) {
          stage::Rect box{line.left, line.top, line.width, line.height};
          if (lines.size() == 1) box = {line.left, glyphs->y, line.width, glyphs->h};
          if (stage::Rect r = box.intersected(*glyphs); !r.empty()) out.push_back(r);
        }
        return out;
      };
      for (auto& p : tools::layoutProblems(*clip, movie.width, movie.height, ink)) {
        ++misplaced;
        problems.push_back(where + ": " + p);
      }
    }
  }

  // A control its behaviour has armed by this frame: a picture alone says nothing to a screen
  // reader, so it needs a label. Buttons nothing arms are drawings.
  void checkNames(const stage::Node& n, const std::string& where) {
    if (stage::isLiveControl(n)) {
      if (stage::controlName(n).empty()) {
        unnamed.insert(where + ": the " + stage::roleName(n.role()) + " at " + stage::pathOf(n) +
                       " has no name: give its button a label, in Arabic, or words to show");
      }
      return;
    }
    for (auto& c : n.children()) checkNames(*c, where);
  }

  // In every state of the buttons, since a label may show only under the pointer.
  void checkContrast(stage::Node& root, const std::string& where) {
    std::vector<stage::Button*> buttons;
    collectButtons(root, buttons);
    for (auto state :
         {stage::ButtonState::Up, stage::ButtonState::Over, stage::ButtonState::Down}) {
      for (auto* b : buttons) b->setState(state);
      for (auto& p : check::lowContrastTexts(root, text, where)) faint.insert(p);
    }
    for (auto* b : buttons) b->setState(stage::ButtonState::Up);
  }

  static void collectButtons(stage::Node& n, std::vector<stage::Button*>& out) {
    if (auto* b = dynamic_cast<stage::Button*>(&n)) out.push_back(b);
    for (auto& c : n.children()) collectButtons(*c, out);
  }
};

// The whole report, read afresh from the folder: 0 when nothing is wrong.
int report(const std::string& appDir, const std::vector<std::string>& movies, bool layout) {
  auto text = stage::TextEngine::open(appDir);
  if (!text) {
    std::cerr << text.error().describe() << "\n";
    return 1;
  }
  stage::AppFolder files(appDir);
  stage::BehaviourRegistry registry;
  unit::registerBehaviours(registry);
  Checker checker{
      .text = *text.value(), .layout = layout, .problems = {}, .faint = {}, .unnamed = {}};
  for (const auto& name : movies) {
    auto movie = stage::readMovie(files, name, registry);
    if (!movie) {
      std::cerr << movie.error().describe() << "\n";
      return 1;
    }
    auto maker = std::make_shared<stage::MovieMaker>(movie.value(), registry);
    for (const auto& [key, symbol] : movie.value()->symbols) {
      if (!symbol.name.empty()) checker.checkSymbol(*movie.value(), *maker, key);
    }
  }
  for (const auto& p : checker.problems) std::cerr << p << "\n";
  for (const auto& p : checker.faint) std::cerr << p << "\n";
  for (const auto& p : checker.unnamed) std::cerr << p << "\n";
  std::cout << movies.size() << " movie(s), " << checker.blocks << " text blocks shown, "
            << checker.overflowing << " running out of their box, " << checker.faint.size()
            << " below " << check::kMinContrast << ":1 contrast, " << checker.unnamed.size()
            << " controls without a name";
  if (layout) std::cout << ", " << checker.misplaced << " overlapping or outside the stage";
  std::cout << ", " << checker.misset << " with lines set badly";
  std::cout << "\n";
  return checker.problems.empty() && checker.faint.empty() && checker.unnamed.empty() ? 0 : 1;
}

int run(int argc, char** argv) {
  std::string appDir = stage::AppFolder::executableDir();
  std::vector<std::string> movies;
  bool layout = false, watch = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--layout") {
      layout = true;
    } else if (a == "--watch") {
      watch = true;
    } else if (a == "--app-dir") {
      if (++i >= argc) return usage();
      appDir = argv[i];
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      movies.push_back(a);
    }
  }
  if (movies.empty()) movies.push_back(unit::kUnitMovie);
  if (!watch) return report(appDir, movies, layout);
  auto watcher = stage::watchFolder(appDir);
  if (!watcher) {
    std::cerr << watcher.error().describe() << "\n";
    return 1;
  }
  // The report again on every save, until the author stops it.
  while (true) {
    report(appDir, movies, layout);
    std::cout << std::flush;
    while (watcher.value()->saved(kWatchWaitMs).empty()) {
    }
    std::cout << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  return stage::guardedMain("courseware-check", [&] { return run(argc, argv); });
}
