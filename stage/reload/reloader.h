#pragma once
// Takes saved files into the running movie. They are read again through the reader's checks; if
// everything reads, the tree is made afresh and brought back to where the pupil stands, and if
// not, the last version that read keeps running with a banner naming the file, line and fault,
// until a later save mends it.
#include <optional>
#include <string>
#include <vector>

#include "stage/player.h"
#include "stage/reload/read_log.h"

namespace stage {

class Reloader {
 public:
  // The player must read through `files`.
  Reloader(Player& player, const ReadLog& files, const BehaviourRegistry& behaviours)
      : player_(player), files_(files), behaviours_(behaviours) {}

  enum class Outcome { Unused, Taken, Refused };
  // `saved`: names relative to the application's folder. Files the running movies never read
  // are passed over (an editor's backup, a page not yet shown).
  Outcome takeIn(const std::vector<std::string>& saved);
  const std::optional<Error>& fault() const { return fault_; }

  // Frames of the stage's clock given to what a screen loads later (the textbook, its page).
  static constexpr int kReturnFrames = 72;

 private:
  Status checkLoadedMovies(const std::vector<std::string>& saved) const;

  Player& player_;
  const ReadLog& files_;
  const BehaviourRegistry& behaviours_;
  std::optional<Error> fault_;
};

}  // namespace stage
