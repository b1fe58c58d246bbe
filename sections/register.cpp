/*
 * Adds the summary pager and the instructions screen to a registry, under their class names.
 */
#include "sections/register.h"

#include "sections/instructions_screen.h"
#include "sections/summary_pager.h"

namespace unit::sections {

void registerBehaviours(stage::BehaviourRegistry& registry) {
  registry.add<SummaryPager>("SummaryPager");
  registry.add<InstructionsScreen>("InstructionsScreen");
}

}  // namespace unit::sections
