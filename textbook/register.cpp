/*
 * Adds the two behaviour classes to the caller's registry, each under its own name string.
 */
#include "textbook/register.h"

#include "textbook/book_main.h"
#include "textbook/book_startup.h"

namespace unit::textbook {

void registerBehaviours(stage::BehaviourRegistry& registry) {
  registry.add<BookStartup>("BookStartup");
  registry.add<BookMain>("BookMain");
}

}  // namespace unit::textbook
