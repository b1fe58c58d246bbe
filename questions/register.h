/*
 * Declares the call that adds the question behaviours to a registry.
 */
#pragma once
#include "stage/movie/behaviours.h"

namespace unit::questions {

void registerBehaviours(stage::BehaviourRegistry& registry);

}  // namespace unit::questions
