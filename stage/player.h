#pragma once
// One running movie: the stage made from the movie file, and the keys every host handles alike.
// The window and the headless driver both play through it.
#include <map>
#include <memory>
#include <string>

#include "stage/core/app_folder.h"
#include "stage/core/result.h"
#include "stage/movie/behaviours.h"
#include "stage/movie/folder_movies.h"
#include "stage/movie/instantiate.h"
#include "stage/stage.h"

namespace stage {

class Player {
 public:
  // `services.movies` is filled in by the player (from `files`); the rest come from the host.
  Player(const Files& files, const BehaviourRegistry& behaviours, Services services);

  // Reads the movie and starts it on its first frame.
  Status open(const std::string& movieName);
  // Makes the root afresh from `movie`, the same movie read again after an edit, on the same
  // stage: its clock, its services and what the window drew stay. The movie must keep the
  // stage's size and frame rate.
  Status remake(std::shared_ptr<const Movie> movie);
  // Whether `movie` keeps the stage's size and frame rate, as `remake` needs.
  Status fits(const Movie& movie) const;
  Stage& stage() { return *stage_; }
  const Movie& movie() const { return maker_->movie(); }
  void key(const std::string& name);
  FolderMovies& movies() { return movies_; }
  // Lays out the texts the movie defines ahead of the screens that show them (their faces opened,
  // their words shaped), one after another until `budgetMs` has gone; false once all are done.
  // A host calls it while idle: a screen shown for the first time then only draws its texts.
  bool layOutAhead(double budgetMs);

 private:
  const Files& files_;
  const BehaviourRegistry& behaviours_;
  Services services_;
  FolderMovies movies_;
  std::shared_ptr<MovieMaker> maker_;
  std::unique_ptr<Stage> stage_;
  std::map<std::string, Symbol>::const_iterator ahead_;  // the next symbol to lay out ahead
};

}  // namespace stage
