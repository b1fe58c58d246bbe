#include "app/unit_behaviours.h"

#include "app/unit_main.h"
#include "questions/register.h"
#include "sections/register.h"

namespace unit {

void registerBehaviours(stage::BehaviourRegistry& registry) {
  registry.add<UnitMain>("UnitMain");
  sections::registerBehaviours(registry);
  questions::registerBehaviours(registry);
}

}  // namespace unit
