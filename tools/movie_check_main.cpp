// courseware-check: reads movie files the way the application does and shows every frame of every
// clip symbol, reporting a broken file (file, line, problem) and every text that runs out of its
// box. For authors: run it after editing the content.
// SDL.h renames main so that on Windows SDL's entry point hands it UTF-8 arguments.
#include <SDL.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/unit_behaviours.h"
#include "app/unit_files.h"
#include "stage/display/clip.h"
#include "stage/display/text_block.h"
#include "stage/driver/paths.h"
#include "stage/movie/files.h"
#include "stage/movie/instantiate.h"
#include "stage/movie/movie_reader.h"
#include "stage/text/text_engine.h"

namespace {

constexpr double kSlack = 0.5;  // rounding of glyph advances

int usage() {
  std::cerr << "usage: courseware-check [--app-dir DIR] [MOVIE ...]\n";
  return 2;
}

struct Checker {
  stage::TextEngine& text;
  std::vector<std::string> problems;
  size_t blocks = 0;

  void checkTexts(const stage::Node& n, const std::string& where) {
    if (auto* t = dynamic_cast<const stage::TextBlock*>(&n); t && n.visible()) {
      ++blocks;
      for (const auto& line : text.lines(*t)) {
        if (line.left >= -kSlack && line.left + line.width <= t->boxWidth() + kSlack) continue;
        problems.push_back(where + ": text \"" + t->text() + "\" at " + stage::pathOf(*t) + " is " +
                           std::to_string(int(line.width)) + " wide in a box of " +
                           std::to_string(int(t->boxWidth())));
        break;
      }
    }
    for (auto& c : n.children()) checkTexts(*c, where);
  }

  // Each named clip on its own stage, shown frame by frame as a pupil would see it.
  void checkSymbol(const stage::Movie& movie, stage::MovieMaker& maker, const std::string& name) {
    stage::Stage scratch({movie.width, movie.height, movie.fps}, stage::Services{.text = &text});
    auto made = maker.make(scratch, name);
    auto* clip = dynamic_cast<stage::Clip*>(made.get());
    if (!clip) return;
    scratch.setRoot(std::move(made));
    for (int f = 1; f <= clip->totalFrames(); ++f) {
      clip->stopAt(f);
      checkTexts(*clip, movie.file + ": " + name + " frame " + std::to_string(f));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string appDir = stage::AppFolder::executableDir();
  std::vector<std::string> movies;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--app-dir") {
      if (++i >= argc) return usage();
      appDir = argv[i];
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      movies.push_back(a);
    }
  }
  if (movies.empty()) movies.push_back(unit::kUnitMovie);

  auto text = stage::TextEngine::open(appDir);
  if (!text) {
    std::cerr << text.error().describe() << "\n";
    return 1;
  }
  stage::AppFolder files(appDir);
  stage::BehaviourRegistry registry;
  unit::registerBehaviours(registry);
  Checker checker{*text.value(), {}, 0};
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
  std::cout << movies.size() << " movie(s), " << checker.blocks << " text blocks shown, "
            << checker.problems.size() << " running out of their box\n";
  return checker.problems.empty() ? 0 : 1;
}
