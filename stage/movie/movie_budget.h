#pragma once
// One budget of objects and picture pixels over every movie loaded at once: each file keeps to its
// own limits, and this keeps movies loaded inside movies from adding up without end.
#include <memory>

#include "stage/core/result.h"
#include "stage/movie/movie.h"

namespace stage {

class MovieBudget {
 public:
  MovieBudget(long long objects, long long pixels);

  // The movie's share, given back when the last copy of the token goes; an error naming the
  // budget it would pass. On the stage's thread only.
  Result<std::shared_ptr<const void>> take(const Movie& movie);
  long long objectsLeft() const { return left_->objects; }
  long long pixelsLeft() const { return left_->pixels; }

 private:
  struct Left {
    long long objects, pixels;
  };
  std::shared_ptr<Left> left_;  // shared with the tokens, which may outlive the budget
};

}  // namespace stage
