/*
 * Declares the call that adds the section behaviours to a registry.
 */
#pragma once
#include "stage/movie/behaviours.h"

namespace unit::sections {

void registerBehaviours(stage::BehaviourRegistry& registry);

}  // namespace unit::sections
