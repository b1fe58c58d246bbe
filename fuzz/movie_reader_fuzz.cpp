// libFuzzer target: the movie reader must answer every input with a movie or an error naming a
// file, never crash, hang or exhaust memory; a movie it accepts must then play.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/unit_behaviours.h"
#include "fuzz/bundle_files.h"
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

void play(const std::shared_ptr<const stage::Movie>& movie) {
  stage::BehaviourRegistry inert;
  for (auto& [key, sym] : movie->symbols) {
    if (auto* clip = std::get_if<stage::ClipDef>(&sym.def); clip && !clip->className.empty())
      inert.add<Inert>(clip->className);
  }
  stage::Stage stage({movie->width, movie->height, movie->fps}, {});
  auto maker = std::make_shared<stage::MovieMaker>(movie, inert);
  auto root = maker->makeRoot(stage);
  if (!root) std::abort();  // the reader accepted a root that cannot be made
  stage.setRoot(std::move(root));
  stage.advanceFrames(3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The unit's own classes, so that content naming them reads on past the class check.
  static const stage::BehaviourRegistry* registry = [] {
    auto* r = new stage::BehaviourRegistry;
    unit::registerBehaviours(*r);
    return r;
  }();
  fuzzing::BundleFiles files(std::string_view(reinterpret_cast<const char*>(data), size));
  auto movie = stage::readMovie(files, std::string(fuzzing::kRootFile), *registry);
  if (!movie && movie.error().file.empty()) std::abort();  // every error names its file
  if (movie) play(movie.value());
  return 0;
}
