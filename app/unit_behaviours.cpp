/*
 * Fills one registry with the behaviour classes, each under a string equal to its class name, then
 * hands the same registry to the sections, questions and textbook registrars in turn.
 */
#include "app/unit_behaviours.h"

#include "app/back_link.h"
#include "app/book_entry.h"
#include "app/play_once.h"
#include "app/unit_main.h"
#include "questions/register.h"
#include "sections/register.h"
#include "textbook/register.h"

namespace unit {

void registerBehaviours(stage::BehaviourRegistry& registry) {
  registry.add<UnitMain>("UnitMain");
  registry.add<BackLink>("BackLink");
  registry.add<PlayOnce>("PlayOnce");
  registry.add<BookEntry>("BookEntry");
  sections::registerBehaviours(registry);
  questions::registerBehaviours(registry);
  textbook::registerBehaviours(registry);
}

}  // namespace unit
