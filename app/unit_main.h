#pragma once
// The unit's root screen: home, the four sections, and the textbook host.
#include <string>

#include "stage/display/clip.h"
#include "stage/display/loader.h"

namespace unit {

class UnitMain : public stage::Behaviour {
 public:
  explicit UnitMain(stage::Clip& self);
  void returnTo(stage::Clip& self, const stage::Place& place) override;

  static constexpr const char* kTextbookMovie = "book_u2_all.movie";

 private:
  void armMainButtons(int firstEntry);  // entries after the screen's own: 1 summary ... 4 textbook
  void arm(const std::string& button, const std::string& action, stage::Handler h);
  void closeWindow();  // fl_CloseWindow
  void startHost();
  void returnHome();

  stage::Clip& self_;
  stage::Loader* myLoader_ = nullptr;  // the latest loader; owned by the holder mbk
  std::string url_;
};

}  // namespace unit
