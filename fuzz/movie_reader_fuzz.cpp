// libFuzzer target: the movie reader must answer every input with a movie or an error naming a
// file, never crash, hang or exhaust memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/unit_behaviours.h"
#include "fuzz/bundle_files.h"
#include "stage/movie/movie_reader.h"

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
  return 0;
}
