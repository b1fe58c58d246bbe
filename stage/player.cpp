/*
 * Reads a movie, builds a maker for it and has the maker build the node tree that the stage shows.
 * `open` must succeed first, since the other methods use the stage and maker it sets. `remake`
 * swaps in a newer movie's maker and tree on the same stage. `ahead_` walks the current maker's
 * symbols, so it is set again whenever the maker is replaced.
 */
#include "stage/player.h"

#include <chrono>
#include <variant>

#include "stage/display/text_block.h"

#include "stage/movie/movie_reader.h"
#include "stage/platform/platform.h"

namespace stage {

Player::Player(const Files& files, const BehaviourRegistry& behaviours, Services services)
    : files_(files), behaviours_(behaviours), services_(services), movies_(files, behaviours) {
  // Set before `open` hands `services_` to the stage. It points at this object's own member, so a
  // player moved or copied elsewhere would leave it pointing at the old one.
  services_.movies = &movies_;
  services_.files = &files_;
}

Status Player::open(const std::string& movieName) {
  auto movie = readMovie(files_, movieName, behaviours_);
  if (!movie) return movie.error();
  maker_ = std::make_shared<MovieMaker>(movie.value(), behaviours_);
  stage_ = std::make_unique<Stage>(
      StageConfig{movie.value()->width, movie.value()->height, movie.value()->fps}, services_);
  auto root = maker_->makeRoot(*stage_);
  if (!root) return Error{movieName, 0, "the root symbol could not be made"};
  stage_->setRoot(std::move(root));
  ahead_ = maker_->movie().symbols.begin();
  return ok();
}

Status Player::fits(const Movie& movie) const {
  const StageConfig& c = stage_->config();
  if (movie.width != c.width || movie.height != c.height || movie.fps != c.fps)
    return Error{movie.file, 0,
                 "the stage's size or frame rate changed: start again to take it in"};
  return ok();
}

// The new maker and root stay in locals until both exist, so a failure leaves the running tree,
// its maker and `ahead_` as they were.
Status Player::remake(std::shared_ptr<const Movie> movie) {
  if (Status s = fits(*movie); !s) return s;
  auto maker = std::make_shared<MovieMaker>(movie, behaviours_);
  auto root = maker->makeRoot(*stage_);
  if (!root) return Error{"", 0, "the root symbol could not be made"};
  maker_ = std::move(maker);
  stage_->setRoot(std::move(root));
  // The old iterator belonged to the former movie's map and cannot be compared with the new one's
  // end.
  ahead_ = maker_->movie().symbols.begin();
  return ok();
}

// The clock is read before each symbol, not during one, so a long text can overrun the budget.
// With no stage or no measurer the answer is false, which ends a host's idle loop.
bool Player::layOutAhead(double budgetMs) {
  TextMeasurer* text = stage_ ? stage_->textMeasurer() : nullptr;
  if (!text) return false;
  auto until =
      std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(budgetMs);
  const auto& symbols = maker_->movie().symbols;
  while (ahead_ != symbols.end() && std::chrono::steady_clock::now() < until) {
    if (const auto* t = std::get_if<TextDef>(&(ahead_++)->second.def)) {
      // Laid out by what it shows: the nodes made from it later find the layout done.
      text->height(TextBlock(*stage_, t->text, t->style, t->width, t->height, t->wrap));
    }
  }
  return ahead_ != symbols.end();
}

void Player::key(const std::string& name) {
  // Escape gives the pupil a window back; the unit asks for full screen again on its own.
  if (name == "Escape") stage_->platform().leaveFullScreen();
  stage_->key(name);
  stage_->markChanged();
}

}  // namespace stage
