#pragma once
#include "stage/movie/behaviours.h"

namespace unit {

// Every behaviour class the unit's movie files name.
void registerBehaviours(stage::BehaviourRegistry& registry);

}  // namespace unit
