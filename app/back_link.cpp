/*
 * Takes the destination label once, at construction, and leaves the button alone until the armed
 * frame runs, when its press is tied to sectionMove with that label.
 */
#include "app/back_link.h"

#include "app/navigation.h"
#include "stage/display/button.h"

namespace unit {

namespace {

stage::Button* topmostButton(stage::Clip& item) {
  const auto& children = item.children();
  // Walks the children from last to first, so of two buttons the later in the list wins; nested
  // buttons are not searched.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto* b = dynamic_cast<stage::Button*>(it->get())) return b;
  }
  return nullptr;
}

}  // namespace

BackLink::BackLink(stage::Clip& self) : self_(self), target_(self.labelAt(1)) {
  // An item without its "armed" label never arms: it stays a drawing.
  if (auto armed = self.frameOf(kArmedLabel)) {
    self.setFrameAction(*armed, [this] { armAndRest(); });
  }
}

void BackLink::armAndRest() {
  if (stage::Button* button = topmostButton(self_)) {
    button->arm("sectionMove", [this] { sectionMove(self_, target_); });
  }
  self_.stop();
}

}  // namespace unit
