/*
 * Tells from a node's state and the tree around it whether it can be worked now, what to call it
 * and where it stands. A name is gathered by walking the shown nodes and feeding each text block
 * into one string, so spacing is settled across blocks as well as within them. Bounds start from
 * the control's own extent and are then narrowed by the clips above it.
 */
#include "stage/input/controls.h"

#include "stage/display/button.h"
#include "stage/display/text_block.h"

namespace stage {

namespace {

// Runs of white space become one space, and none leads.
void appendWords(const std::string& text, std::string& out) {
  for (char c : text) {
    bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (!space) {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  // The closing space keeps neighbouring blocks apart: "Next" then "page" gives "Next page ", and
  // controlName trims the end.
  if (!out.empty() && out.back() != ' ') out += ' ';
}

void collectWords(const Node& n, std::string& out) {
  if (!n.visible()) return;
  if (auto* t = dynamic_cast<const TextBlock*>(&n)) appendWords(t->text(), out);
  for (auto& c : n.children()) collectWords(*c, out);
}

}  // namespace

const char* roleName(Role role) {
  switch (role) {
    case Role::Button:
      return "button";
    case Role::Option:
      return "option";
    case Role::Mark:
      return "mark";
    case Role::Page:
      return "page";
    case Role::Tile:
      return "tile";
    case Role::Plain:
      break;
  }
  return "";
}

bool isLiveControl(const Node& n) {
  if (n.role() == Role::Plain || n.removed()) return false;
  if (auto* b = n.as<Button>()) return b->armed() && b->enabled();
  return n.listensTo(PointerEvent::Press) || n.listensTo(PointerEvent::Click);
}

std::string controlName(const Node& n) {
  std::string words;
  auto* b = dynamic_cast<const Button*>(&n);
  if (!n.label().empty()) {
    appendWords(n.label(), words);
  } else if (const Node* up = b ? b->stateNode(ButtonState::Up) : &n) {
    // The up drawing may be hidden while another state shows: its words are the name still.
    for (auto& c : up->children()) collectWords(*c, words);
    if (auto* t = dynamic_cast<const TextBlock*>(up)) collectWords(*t, words);
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

Rect controlExtent(const Node& n) {
  if (n.focusBox()) return n.stageMatrix().map(*n.focusBox());
  auto* b = n.as<Button>();
  return b ? b->hitBounds() : n.stageBounds();
}

Rect controlBounds(const Node& n, const Rect& area) {
  Rect r = controlExtent(n);
  // Each clip is in its own node's coordinates, so it is mapped to the stage before the cut. The
  // node's own clip is not applied, as the walk starts at its parent.
  for (const Node* a = n.parent(); a && !r.empty(); a = a->parent()) {
    if (a->clipRect()) r = r.intersected(a->stageMatrix().map(*a->clipRect()));
  }
  return r.intersected(area);
}

}  // namespace stage
