#pragma once
// The display and its events, opened without what the runtime never uses.
#include "stage/core/result.h"

namespace stage {

// Called before any other thread starts, since it sets the environment: under X11, Xlib parses
// the locale's whole compose table (some 6,000 lines, a third of SDL's start) when SDL opens its
// input method; the stage takes no typed text, so the table is left empty unless the user named
// one.
void prepareDisplay();

// SDL's video and event subsystems.
Status openDisplay();

}  // namespace stage
