#pragma once
// The effect that comes with a page turn, named by the screen's setting `transitionType`.
#include <string>

#include "stage/display/node.h"

namespace unit::textbook {

inline constexpr double kEffectMs = 250;
inline constexpr const char* kUnknownEffect = "error - transitionType not recognized";

// Starts the named effect on the holder, direction in; "Random" draws one of the ten anew. Any
// other name writes the debug line and starts nothing.
void runTransition(stage::Node& holder, const std::string& type);

}  // namespace unit::textbook
