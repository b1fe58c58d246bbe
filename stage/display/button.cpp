#include "stage/display/button.h"

namespace stage {

void Button::setStates(std::unique_ptr<Node> up, std::unique_ptr<Node> over,
                       std::unique_ptr<Node> down, std::unique_ptr<Node> hit) {
  up_ = addChild(std::move(up));
  over_ = addChild(std::move(over));
  down_ = addChild(std::move(down));
  if (hit) {
    hit_ = addChild(std::move(hit));
    hit_->setVisible(false);
  }
  setState(ButtonState::Up);
}

Node* Button::stateNode(ButtonState s) const {
  switch (s) {
    case ButtonState::Over:
      return over_;
    case ButtonState::Down:
      return down_;
    default:
      return up_;
  }
}

void Button::setState(ButtonState s) {
  if (s != state_) changed();  // even with no drawing for it: the focus's highlight reads it
  state_ = s;
  for (auto st : {ButtonState::Up, ButtonState::Over, ButtonState::Down}) {
    if (Node* n = stateNode(st)) n->setVisible(st == s);
  }
}

namespace {

// A hidden hit drawing still counts: look at it as if shown.
bool covers(const Node& n, Point p, bool forceVisible) {
  if (!forceVisible) return n.hitsAt(p);
  Rect own = n.contentBounds();
  if (!own.empty()) {
    Matrix m = n.stageMatrix();
    if (m.invertible() && own.contains(m.inverted().apply(p))) return true;
  }
  for (auto& c : n.children()) {
    if (c->visible() && covers(*c, p, true)) return true;
  }
  return false;
}

// The matrix comes down from the parent: asking each node for its own walked up to the root
// again for every node of the drawing.
Rect boundsOf(const Node& n, const Matrix& toStage) {
  Rect own = n.contentBounds();
  Rect r = own.empty() ? Rect{} : toStage.map(own);
  for (auto& c : n.children()) {
    if (c->visible()) r = r.united(boundsOf(*c, toStage * c->localMatrix()));
  }
  return r;
}

}  // namespace

bool Button::hitArea(Point p) const {
  if (!visible()) return false;
  const Node* area = hit_ ? hit_ : up_;
  return area && covers(*area, p, true);
}

Rect Button::hitBounds() const {
  const Node* area = hit_ ? hit_ : up_;
  return area ? boundsOf(*area, area->stageMatrix()) : Rect{};
}

}  // namespace stage
