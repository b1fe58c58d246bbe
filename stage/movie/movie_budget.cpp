/*
 * Hands out shares of a common allowance as tokens. Both amounts are tested before either is
 * taken, so a refused movie leaves the budget untouched.
 */
#include "stage/movie/movie_budget.h"

#include <string>

namespace stage {

MovieBudget::MovieBudget(long long objects, long long pixels)
    : left_(std::make_shared<Left>(Left{objects, pixels})) {}

Result<std::shared_ptr<const void>> MovieBudget::take(const Movie& movie) {
  auto refuse = [&](const char* what, long long wanted, long long left) {
    return Error{movie.file, 0,
                 "not loaded: its " + std::to_string(wanted) + " " + what +
                     " would pass what the " + "movies loaded at once may hold (" +
                     std::to_string(left) + " left)"};
  };
  if (movie.objects > left_->objects) return refuse("objects", movie.objects, left_->objects);
  if (movie.pixels > left_->pixels) return refuse("picture pixels", movie.pixels, left_->pixels);
  left_->objects -= movie.objects;
  left_->pixels -= movie.pixels;
  std::shared_ptr<Left> left = left_;
  long long objects = movie.objects, pixels = movie.pixels;
  // The pointer is null, yet shared_ptr still runs the deleter when the last copy goes. The token
  // itself therefore tests false even while it holds a share.
  return std::shared_ptr<const void>(nullptr, [left, objects, pixels](const void*) {
    left->objects += objects;
    left->pixels += pixels;
  });
}

}  // namespace stage
