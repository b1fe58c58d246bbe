#pragma once
// The textbook's start-up clip: while its animation runs it takes in the text engine's library
// (the font pack), from the download address first and then from the application's folder,
// accepting a copy only on the expected digest; then it goes on to the screen on frame 2.
#include <memory>
#include <string>

#include "stage/display/clip.h"
#include "stage/platform/fetcher.h"

namespace unit::textbook {

class BookStartup : public stage::Behaviour {
 public:
  explicit BookStartup(stage::Clip& self);
  // Made afresh, it goes on to the screen by itself once it has the library.
  void returnTo(stage::Clip&, const stage::Place&) override {}

  static constexpr const char* kLocalCopy = "book-fonts.pack";

 private:
  void begin();
  void fromRemote(stage::Result<std::string> body);
  void fromLocalCopy();
  // The copy's own digest against the expected one; the reason when it is refused.
  std::string refusal(const std::string& bytes) const;
  void accept(std::shared_ptr<const std::string> bytes);
  void giveUp(const std::string& why);

  stage::Clip& self_;
  std::string digest_;  // expected, lower case
  std::string remoteFailure_;
  std::unique_ptr<stage::FetchRequest> request_;  // dropped with this clip: a late answer is lost
};

}  // namespace unit::textbook
