#pragma once
// Which nodes are controls the keyboard reaches, and what assistive tools call them.
#include <string>

#include "stage/core/geometry.h"
#include "stage/display/node.h"

namespace stage {

// "button", "option", "mark", "page", "tile"; empty for a node that is no control.
const char* roleName(Role role);

// A control that a press would act on now: a button armed and enabled, or a node with a role
// that listens to presses or clicks. Where it stands is not asked here.
bool isLiveControl(const Node& n);

// Its label, else the words it shows (a button's up drawing), runs of white space made one.
std::string controlName(const Node& n);

// The stage area the control covers: its focus box, else a button's hit area, else what it
// draws.
Rect controlExtent(const Node& n);
// The same, cut to the clips of its ancestors and to the stage's `area`.
Rect controlBounds(const Node& n, const Rect& area);

}  // namespace stage
