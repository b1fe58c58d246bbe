#include "questions/register.h"

namespace unit::questions {

void registerBehaviours(stage::BehaviourRegistry& registry) { (void)registry; }

}  // namespace unit::questions
