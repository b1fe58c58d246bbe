#pragma once
// The true/false answer widget: two marks, a feedback sound and the message of the answered frame.
// Which mark is right is the movie's: the label "right" stands on that mark's frame.
#include "stage/display/clip.h"

namespace unit::questions {

class TfAnswerWidget : public stage::Behaviour {
 public:
  explicit TfAnswerWidget(stage::Clip& self);

 private:
  void arm(const char* mark, const char* handlerName, stage::Handler handler);
  void mm();   // the tick, btwr: frame 3
  void mmr();  // the cross, bterr: frame 2
  void answer(int frame);

  stage::Clip& self_;
};

}  // namespace unit::questions
