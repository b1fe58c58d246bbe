/*
 * Decides whether a batch of saves matters, reads everything again, and only then touches the
 * running movie. `readAgain` gathers the new movie and fonts without changing the player, and its
 * first error ends the attempt. On success `takeIn` notes the places, adopts the fonts, remakes
 * the tree and returns to the places. On failure it keeps the error and shows it in a banner.
 */
#include "stage/reload/reloader.h"

#include <algorithm>
#include <set>

#include "stage/display/loader.h"
#include "stage/movie/movie_reader.h"
#include "stage/reload/fault_banner.h"
#include "stage/reload/places.h"

namespace stage {

namespace {

bool isMovie(const std::string& name) {
  constexpr std::string_view kExtension = ".movie";
  return name.size() > kExtension.size() &&
         name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
}

// A hidden node cuts off everything below it, and loaders not yet in the loaded state are left
// out. The set keeps a movie shown by two loaders from being read twice.
void loadedBelow(const Node& node, std::set<std::string>& out) {
  if (!node.visible()) return;
  if (auto* loader = dynamic_cast<const Loader*>(&node);
      loader && loader->state() == LoadState::Loaded)
    out.insert(loader->requested());
  for (const auto& child : node.children()) loadedBelow(*child, out);
}

}  // namespace

// The movies shown in loaders, and any saved movie file read before (a page once shown): a
// fault in one of them is named too, though the root's own movie reads.
Status Reloader::checkLoadedMovies(const std::vector<std::string>& saved) const {
  std::set<std::string> movies;
  if (Node* root = player_.stage().root()) loadedBelow(*root, movies);
  for (const auto& name : saved) {
    if (isMovie(name) && files_.wasRead(name)) movies.insert(name);
  }
  // `readAgain` has just read the root's movie, so it is not read a second time here.
  movies.erase(player_.movie().file);
  for (const auto& name : movies) {
    if (auto movie = readMovie(files_, name, behaviours_); !movie) return movie.error();
  }
  return ok();
}

bool Reloader::fontsSaved(const std::vector<std::string>& saved) const {
  return fonts_ && std::any_of(saved.begin(), saved.end(), [](const std::string& name) {
           // Tests for a prefix: "fonts/a.ttf" matches, "old/fonts/a.ttf" does not. Without
           // `watchFonts`, `fonts_` is null and no save counts.
           return name.rfind("fonts/", 0) == 0;
         });
}

Result<Reloader::Read> Reloader::readAgain(const std::vector<std::string>& saved) const {
  Read read;
  if (fontsSaved(saved)) {
    auto fonts = TextEngine::open(fontsDir_);
    if (!fonts) return fonts.error();
    read.fonts = std::move(fonts.value());
  }
  auto movie = readMovie(files_, player_.movie().file, behaviours_);
  if (!movie) return movie.error();
  read.movie = movie.value();
  if (Status s = player_.fits(*read.movie); !s) return s.error();
  if (Status s = checkLoadedMovies(saved); !s) return s.error();
  return read;
}

Reloader::Outcome Reloader::takeIn(const std::vector<std::string>& saved) {
  bool used = std::any_of(saved.begin(), saved.end(),
                          [this](const std::string& name) { return files_.wasRead(name); });
  // Font saves are tested separately, as they count even when the log has no such name. Returning
  // here leaves the fault and banner alone, so an unrelated save does not clear them.
  if (!used && !fontsSaved(saved)) return Outcome::Unused;
  Stage& stage = player_.stage();
  auto read = readAgain(saved);
  Status taken = read ? ok() : Status(read.error());
  if (taken) {
    // Taken while the old tree still stands, since `remake` replaces it.
    std::vector<ClipPlace> places = placesShown(stage);
    // Before the tree is made: its behaviours measure their texts as they start.
    if (read->fonts) fonts_->adopt(std::move(read->fonts));
    taken = player_.remake(read->movie);
    if (taken) returnToPlaces(stage, places, kReturnFrames);
  }
  if (!taken) {
    fault_ = taken.error();
    stage.setOverlay(makeFaultBanner(stage, *fault_));
    return Outcome::Refused;
  }
  fault_.reset();
  stage.setOverlay(nullptr);
  return Outcome::Taken;
}

}  // namespace stage
