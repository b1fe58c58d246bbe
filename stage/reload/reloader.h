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
#include "stage/text/text_engine.h"

namespace stage {

class Reloader {
 public:
  // The player must read through `files`.
  Reloader(Player& player, const ReadLog& files, const BehaviourRegistry& behaviours)
      : player_(player), files_(files), behaviours_(behaviours) {}

  // Saves in `appDir`'s fonts/ (the font map, a face's file) open the faces afresh for `text`.
  void watchFonts(TextEngine& text, std::string appDir) {
    fonts_ = &text;
    fontsDir_ = std::move(appDir);
  }

  enum class Outcome { Unused, Taken, Refused };
  // `saved`: names relative to the application's folder. Files the running movies never read
  // are passed over (an editor's backup, a page not yet shown).
  Outcome takeIn(const std::vector<std::string>& saved);
  const std::optional<Error>& fault() const { return fault_; }

  // Frames of the stage's clock given to what a screen loads later (the textbook, its page).
  static constexpr int kReturnFrames = 72;

 private:
  // Everything read again: the root's movie, the movies loaders show, the fonts if saved.
  struct Read {
    std::shared_ptr<const Movie> movie;
    std::unique_ptr<TextEngine> fonts;
  };
  Result<Read> readAgain(const std::vector<std::string>& saved) const;
  Status checkLoadedMovies(const std::vector<std::string>& saved) const;
  bool fontsSaved(const std::vector<std::string>& saved) const;

  Player& player_;
  const ReadLog& files_;
  const BehaviourRegistry& behaviours_;
  std::optional<Error> fault_;
  TextEngine* fonts_ = nullptr;
  std::string fontsDir_;
};

}  // namespace stage
