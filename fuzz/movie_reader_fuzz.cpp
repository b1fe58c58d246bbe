// libFuzzer target: the movie reader must answer every input with a movie or an error naming a
// file, never crash, hang or exhaust memory; a movie it accepts must then play.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "app/unit_behaviours.h"
#include "fuzz/bundle_files.h"
#include "stage/display/loader.h"
#include "stage/display/page_view.h"
#include "stage/movie/folder_movies.h"
#include "stage/movie/instantiate.h"
#include "stage/movie/movie_reader.h"
#include "stage/stage.h"

namespace {

// Stands in for every behaviour class a movie names: the runtime alone is under test, and the
// unit's classes expect the unit's own movie.
class Inert : public stage::Behaviour {
 public:
  explicit Inert(stage::Clip&) {}
};

// Loads the movie its setting "movie" names, as the unit's textbook host does, so that a bundle
// reaches movies inside movies.
class LoadsMovie : public stage::Behaviour {
 public:
  explicit LoadsMovie(stage::Clip& self) {
    self.setFrameAction(1, [this, &self] {
      if (std::exchange(started_, true)) return;
      auto* loader =
          static_cast<stage::Loader*>(self.addChild(std::make_unique<stage::Loader>(self.host())));
      (void)loader->load(self.setting("movie").value_or(""));
    });
  }

 private:
  bool started_ = false;
};

// Shows the page its setting "page" names, as the textbook's page view does.
class ShowsPage : public stage::Behaviour {
 public:
  explicit ShowsPage(stage::Clip& self) {
    self.setFrameAction(1, [this, &self] {
      if (std::exchange(started_, true)) return;
      auto* view = static_cast<stage::PageView*>(self.addChild(std::make_unique<stage::PageView>(
          self.host(), stage::PageGeometry{{0, 0, 60, 85}, 600, 850}, "missing.movie")));
      view->show(self.setting("page").value_or(""), "page");
    });
  }

 private:
  bool started_ = false;
};

// `known`: every class a movie of the bundle may name.
void play(const std::shared_ptr<const stage::Movie>& movie, const stage::Files& files,
          const stage::BehaviourRegistry& known) {
  stage::BehaviourRegistry inert;
  for (const std::string& name : known.names()) inert.add<Inert>(name);
  inert.add<LoadsMovie>("LoadsMovie");
  inert.add<ShowsPage>("ShowsPage");
  stage::FolderMovies movies(files, inert);
  movies.waitForReads(true);  // the same run for the same input
  stage::Stage stage({movie->width, movie->height, movie->fps}, {.movies = &movies});
  auto maker = std::make_shared<stage::MovieMaker>(movie, inert);
  auto root = maker->makeRoot(stage);
  if (!root) std::abort();  // the reader accepted a root that cannot be made
  stage.setRoot(std::move(root));
  // A frame for each level a movie inside movies may reach, and one more.
  stage.advanceFrames(stage::Loader::kNesting + 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The unit's own classes, so that content naming them reads on past the class check.
  static const stage::BehaviourRegistry* registry = [] {
    auto* r = new stage::BehaviourRegistry;
    unit::registerBehaviours(*r);
    r->add<Inert>("LoadsMovie");
    r->add<Inert>("ShowsPage");
    return r;
  }();
  fuzzing::BundleFiles files(std::string_view(reinterpret_cast<const char*>(data), size));
  auto movie = stage::readMovie(files, std::string(fuzzing::kRootFile), *registry);
  if (!movie && movie.error().file.empty()) std::abort();  // every error names its file
  if (movie) play(movie.value(), files, *registry);
  return 0;
}
