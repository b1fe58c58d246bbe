#pragma once
// A clip that plays once from its first frame and rests on its last (the title badges, the
// questions badge, the unit's title).
#include "stage/display/clip.h"

namespace unit {

class PlayOnce : public stage::Behaviour {
 public:
  explicit PlayOnce(stage::Clip& self);
};

}  // namespace unit
