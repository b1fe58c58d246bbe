#pragma once
// The book drawn in the textbook section: a press on it opens the textbook host. The section's
// resting frame arms nothing, so the book arms its own button when it is made.
#include "stage/display/clip.h"

namespace unit {

class BookEntry : public stage::Behaviour {
 public:
  explicit BookEntry(stage::Clip& self);

  static constexpr int kHostFrame = 40;  // where the textbook host's start actions stand

 private:
  void openTextbook();

  stage::Clip& self_;
};

}  // namespace unit
