#pragma once
// The one way the unit moves between its screens.
#include <string>

#include "stage/display/clip.h"

namespace unit {

// The unit's root screen, whatever node of the unit movie asks.
stage::Clip& rootScreen(stage::Node& any);

// Stops every sound, then moves the root to the label and plays on from it. The stop finishes
// first, so nothing of the old screen is heard on the new one. The keyboard's focus starts again on
// the new screen's first control.
void sectionMove(stage::Node& from, const std::string& label);

}  // namespace unit
