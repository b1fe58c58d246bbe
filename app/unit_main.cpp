#include "app/unit_main.h"

#include "app/book_entry.h"
#include "app/navigation.h"
#include "stage/display/button.h"
#include "stage/movie/instantiate.h"
#include "stage/platform/platform.h"
#include "stage/stage.h"

namespace unit {

namespace {

const char* kMainButtons[] = {"button_1", "button_2", "button_3", "button_4"};
const char* kSectionLabels[] = {"rr1", "rr2", "rr3", "rr4"};

}  // namespace

UnitMain::UnitMain(stage::Clip& self) : self_(self) {
  self.setFrameAction(1, [this] {
    armMainButtons(1);
    arm("ext", "fl_CloseWindow", [this] { closeWindow(); });
    self_.stop();
    self_.stage().platform().requestFullScreen();
  });
  self.setFrameAction(3, [this] {
    armMainButtons(2);
    self_.stop();
  });
  self.setFrameAction(5, [this] {
    armMainButtons(3);
    self_.stop();
  });
  self.setFrameAction(7, [this] {
    armMainButtons(4);
    self_.stop();
  });
  self.setFrameAction(9, [this] { self_.stop(); });
  self.setFrameAction(40, [this] { startHost(); });
  self.setFrameAction(41, [this] { self_.stop(); });
  // Escape on the textbook host goes home as ret does; elsewhere it only leaves full screen.
  self.onKey("homeOnEscape", [this](const std::string& key) {
    if (key == "Escape" && self_.currentFrame() >= BookEntry::kHostFrame) returnHome();
  });
}

void UnitMain::returnTo(stage::Clip& self, const stage::Place& place) {
  // The host rests on frame 41 once frame 40 has loaded the textbook into it.
  if (place.frame == 41) {
    self.playFrom(40);
  } else {
    Behaviour::returnTo(self, place);
  }
}

void UnitMain::arm(const std::string& button, const std::string& action, stage::Handler h) {
  if (auto* b = stage::findDescendantAs<stage::Button>(self_, button)) b->arm(action, std::move(h));
}

void UnitMain::armMainButtons(int firstEntry) {
  for (int entry = firstEntry; entry <= 4; ++entry) {
    std::string label = kSectionLabels[entry - 1];
    arm(kMainButtons[entry - 1], "sectionMove", [this, label] { sectionMove(self_, label); });
  }
}

void UnitMain::closeWindow() {
  stage::Platform& platform = self_.stage().platform();
  if (platform.osName().find("Windows") != std::string::npos) {
    platform.sendHostCommand("quit");
  } else {
    platform.exitApplication();
  }
}

void UnitMain::startHost() {
  arm("ret", "returnHome", [this] { returnHome(); });
  if (auto* holder = stage::findDescendant(self_, "mbk")) {
    auto loader = std::make_unique<stage::Loader>(self_.stage());
    loader->setName("myLoader");
    myLoader_ = loader.get();
    url_ = kTextbookMovie;
    (void)myLoader_->load(url_);  // a file that is missing or unreadable leaves the holder empty
    holder->addChild(std::move(loader));
    myLoader_->setPosition(0, 30);
    myLoader_->setScale(0.5);
  }
  self_.stage().platform().requestFullScreen();
}

void UnitMain::returnHome() {
  // The loader to empty is the one still in the holder; find it before the move discards both.
  stage::Node* shown = stage::findDescendant(self_, "myLoader");
  stage::Loader* loader = shown == myLoader_ ? myLoader_ : nullptr;
  self_.playFrom(1);
  self_.stage().input().focus().startScreen();
  // A load still on its way is dropped here, so the textbook never shows after a return.
  if (loader) loader->unload();
}

}  // namespace unit
