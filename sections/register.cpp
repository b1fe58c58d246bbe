#include "sections/register.h"

namespace unit::sections {

void registerBehaviours(stage::BehaviourRegistry& registry) { (void)registry; }

}  // namespace unit::sections
