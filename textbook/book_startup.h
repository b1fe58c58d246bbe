#pragma once
// The textbook's start-up clip: while its animation runs it takes in the text engine's library
// (the font pack), accepting a copy only on the expected digest: the copy kept from an earlier
// visit or run, else the download address (its progress shown as a bar), else the application's
// folder; then it goes on to the screen on frame 2.
#include <memory>
#include <string>

#include "stage/display/clip.h"
#include "stage/platform/library_cache.h"

namespace unit::textbook {

class BookStartup : public stage::Behaviour {
 public:
  explicit BookStartup(stage::Clip& self);
  // Made afresh, it goes on to the screen by itself once it has the library.
  void returnTo(stage::Clip&, const stage::Place&) override {}

  static constexpr const char* kLocalCopy = "book-fonts.pack";

 private:
  void begin();
  // Follows the download on every frame; false once it has ended.
  bool watch();
  void showProgress(const stage::FetchProgress& progress);
  void fromLocalCopy();
  void accept(stage::SharedBytes bytes);
  void giveUp(const std::string& why);

  stage::Clip& self_;
  std::string digest_;  // expected, lower case
  std::string remoteFailure_;
  // Goes on after this clip is gone, so that the next visit finds the copy.
  std::shared_ptr<const stage::LibraryCache::Download> download_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // watched by the animation
};

}  // namespace unit::textbook
