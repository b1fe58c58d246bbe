#pragma once
// The textbook movie's behaviour classes.
#include "stage/movie/behaviours.h"

namespace unit::textbook {

void registerBehaviours(stage::BehaviourRegistry& registry);

}  // namespace unit::textbook
