#include "questions/tf_answer_widget.h"

#include "stage/audio/audio.h"
#include "stage/display/button.h"
#include "stage/movie/instantiate.h"
#include "stage/stage.h"

namespace unit::questions {

namespace {

constexpr const char* kRightLabel = "right";
constexpr int kCrossFrame = 2;
constexpr int kTickFrame = 3;

}  // namespace

TfAnswerWidget::TfAnswerWidget(stage::Clip& self) : self_(self) {
  // The arrows move between the two marks.
  self.setFocusGroup(true);
  self.setFrameAction(1, [this] {
    self_.stop();
    arm("btwr", "mm", [this] { mm(); });
    arm("bterr", "mmr", [this] { mmr(); });
  });
  // The marks stay live on the answered frames: a pupil who missed can try the other mark and
  // hear which one is right.
  self.setFrameAction(kCrossFrame, [this] { self_.stop(); });
  self.setFrameAction(kTickFrame, [this] { self_.stop(); });
}

void TfAnswerWidget::arm(const char* mark, const char* handlerName, stage::Handler handler) {
  if (auto* b = stage::findDescendantAs<stage::Button>(self_, mark)) {
    b->arm(handlerName, std::move(handler), stage::PointerEvent::Press);
    b->setRole(stage::Role::Mark);
  }
}

void TfAnswerWidget::mm() {
  answer(kTickFrame);
}

void TfAnswerWidget::mmr() {
  answer(kCrossFrame);
}

void TfAnswerWidget::answer(int frame) {
  stage::Audio& audio = self_.stage().audio();
  audio.stopAll();
  audio.play(self_.frameOf(kRightLabel) == frame ? "true1" : "wrong");
  self_.stopAt(frame);
}

}  // namespace unit::questions
