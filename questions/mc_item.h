#pragma once
// A multiple-choice completion item: a stem with a blank and three options, t1 the right one.
// The feedback texts are the movie's (hidden blocks "praise" and "retry"), copied into txt,
// each shown with its sign ("praiseSign", "retrySign").
#include <cstdint>

#include "stage/display/clip.h"
#include "stage/display/text_block.h"

namespace unit::questions {

class McItem : public stage::Behaviour {
 public:
  explicit McItem(stage::Clip& self);

 private:
  void setUp();
  void layBlankOverStem();
  void layMarkUnderRightOption();
  void fl_ClickToPosition();    // q1a, the right option
  void flr_ClickToPositionb();  // q1b, option t2
  void flr_ClickToPositionc();  // q1c, option t3
  void spendWrongOption(const char* button, const char* option);
  void kkk();  // reveals the answer once both wrong options are spent

  stage::Node* part(const char* name) const;
  void setAlpha(const char* name, double alpha);
  void takeAway(const char* name);       // out of sight and out of reach
  void showMessage(const char* source);  // with its sign, the other message's hidden
  void laySignBeside(stage::Node& sign, const stage::TextBlock& message);
  void showRightOption();  // the soft highlight behind t1

  stage::Clip& self_;
  int32_t aa_ = 0;  // 2 once the right option has been chosen
};

}  // namespace unit::questions
