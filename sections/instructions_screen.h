#pragma once
// The instructions screen: its opening plays through once and rests on the page of text.
#include "stage/display/clip.h"

namespace unit::sections {

class InstructionsScreen : public stage::Behaviour {
 public:
  explicit InstructionsScreen(stage::Clip& self);
};

}  // namespace unit::sections
