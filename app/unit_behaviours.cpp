#include "app/unit_behaviours.h"

namespace unit {

void registerBehaviours(stage::BehaviourRegistry& registry) { (void)registry; }

}  // namespace unit
