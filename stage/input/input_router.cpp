#include "stage/input/input_router.h"

#include <vector>

#include "stage/display/button.h"
#include "stage/display/node_host.h"

namespace stage {

namespace {

void collectListeners(Node& n, bool (Node::*listens)() const, std::vector<Node*>& out) {
  if (!n.visible()) return;
  if ((n.*listens)()) out.push_back(&n);
  for (auto& c : n.children()) collectListeners(*c, listens, out);
}

void showState(Node* node, ButtonState s) {
  if (auto* b = dynamic_cast<Button*>(node)) b->setState(s);
}

}  // namespace

Node* InputRouter::hitIn(Node& node, Point p) const {
  if (!node.visible()) return nullptr;
  if (const auto& clip = node.clipRect()) {
    Matrix m = node.stageMatrix();
    if (!m.invertible() || !clip->contains(m.inverted().apply(p))) return nullptr;
  }
  auto& kids = node.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    Node& child = **it;
    if (auto* b = dynamic_cast<Button*>(&child)) {
      if (b->hitArea(p)) return b;
      continue;
    }
    if (Node* hit = hitIn(child, p)) return hit;
  }
  if (node.interactive() && node.hitsAt(p)) return &node;
  return nullptr;
}

Node* InputRouter::hitTest(Point p) const {
  Node* root = host_.root();
  if (!root || !area_.contains(p)) return nullptr;
  return hitIn(*root, p);
}

void InputRouter::updateHover(Node* hit) {
  Node* old = hovered_.get();
  if (hit == old) return;
  hovered_.reset();
  if (old) {
    showState(old, ButtonState::Up);
    old->dispatch(PointerEvent::Out);
  }
  hovered_ = hit;
  if (hit) {
    showState(hit, hit == pressed_.get() ? ButtonState::Down : ButtonState::Over);
    if (!hit->removed()) hit->dispatch(PointerEvent::Over);
  }
}

void InputRouter::bubble(Node* target, PointerEvent e) {
  for (Node* n = target; n && !n->removed(); n = n->parent()) n->dispatch(e);
}

void InputRouter::followDrag() {
  Node* dragged = dragged_.get();
  if (!dragged) return;
  Point local = pointer_;
  if (Node* p = dragged->parent()) {
    Matrix m = p->stageMatrix();
    if (m.invertible()) local = m.inverted().apply(pointer_);
  }
  dragged->setPosition(local.x + dragOffset_.x, local.y + dragOffset_.y);
}

void InputRouter::pointerMove(Point p) {
  pointer_ = p;
  focus_.pointerUsed(nullptr);
  followDrag();
  if (Node* pressed = pressed_.get()) bubble(pressed, PointerEvent::Move);
  updateHover(hitTest(p));
  host_.flushTrash();
  focus_.refresh();
}

void InputRouter::wheel(Point p, double dy) {
  pointerMove(p);
  wheelDelta_ = dy;
  bubble(hitTest(p), PointerEvent::Wheel);
  wheelDelta_ = 0;
  host_.flushTrash();
}

void InputRouter::key(const std::string& name) {
  if (!focus_.key(name)) {
    std::vector<Node*> listeners;
    if (Node* root = host_.root()) collectListeners(*root, &Node::listensToKeys, listeners);
    for (Node* n : listeners) {
      if (!n->removed()) n->dispatchKey(name);
    }
  }
  host_.flushTrash();
  focus_.refresh();
}

void InputRouter::activate(Node& control) {
  NodeHandle<> target = &control;
  showState(target.get(), ButtonState::Down);
  bubble(target.get(), PointerEvent::Press);
  Node* hovered = hovered_.get();
  showState(target.get(), target.get() == hovered ? ButtonState::Over : ButtonState::Up);
  bubble(target.get(), PointerEvent::Release);
  bubble(target.get(), PointerEvent::Click);
  host_.flushTrash();
}

void InputRouter::deliver(const Gesture& g) {
  std::vector<Node*> listeners;
  if (Node* root = host_.root()) collectListeners(*root, &Node::listensToGestures, listeners);
  // The deepest first: the screen under the fingers before anything holding it.
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
    if (!(*it)->removed() && (*it)->stageBounds().contains(g.start)) (*it)->dispatchGesture(g);
  }
  host_.flushTrash();
}

void InputRouter::letPointerGo() {
  Node* pressed = pressed_.get();
  pressed_.reset();
  showState(pressed, ButtonState::Up);
  bubble(pressed, PointerEvent::Release);
  host_.flushTrash();
}

void InputRouter::fingerDown(int64_t id, Point p) {
  gestures_.down(id, p, host_.clock().now());
  if (!pointerFinger_) {
    pointerFinger_ = id;
    fingerPressed_ = true;
    pointerDown(p);
  } else if (fingerPressed_) {
    fingerPressed_ = false;
    letPointerGo();
  }
}

void InputRouter::fingerMove(int64_t id, Point p) {
  gestures_.move(id, p);
  if (pointerFinger_ == id) pointerMove(p);
}

void InputRouter::fingerUp(int64_t id, Point p) {
  if (pointerFinger_ == id) {
    pointerFinger_.reset();
    if (fingerPressed_) {
      pointerUp(p);
    } else {
      pointerMove(p);
    }
    fingerPressed_ = false;
  }
  if (auto g = gestures_.up(id, p, host_.clock().now())) deliver(*g);
}

Node* InputRouter::pointerDown(Point p) {
  pointerMove(p);
  NodeHandle<> target = hitTest(p);
  pressed_ = target;
  focus_.pointerUsed(target.get());
  showState(target.get(), ButtonState::Down);
  bubble(target.get(), PointerEvent::Press);
  Node* taker = target.get();  // null once it has gone: the flush frees it
  host_.flushTrash();
  focus_.refresh();
  return taker;
}

Node* InputRouter::pointerUp(Point p) {
  pointerMove(p);
  NodeHandle<> target = hitTest(p);
  NodeHandle<> pressed = pressed_;
  pressed_.reset();
  bool onPressed = target.get() && target.get() == pressed.get();
  showState(pressed.get(), onPressed ? ButtonState::Over : ButtonState::Up);
  bubble(target.get(), PointerEvent::Release);
  if (onPressed && target) bubble(target.get(), PointerEvent::Click);
  if (pressed && !onPressed) bubble(pressed.get(), PointerEvent::ReleaseOutside);
  Node* taker = target.get();
  host_.flushTrash();
  focus_.refresh();
  return taker;
}

void InputRouter::startDrag(Node& node) {
  dragged_ = &node;
  Point local = pointer_;
  if (Node* p = node.parent()) {
    Matrix m = p->stageMatrix();
    if (m.invertible()) local = m.inverted().apply(pointer_);
  }
  dragOffset_ = {node.x() - local.x, node.y() - local.y};
}

void InputRouter::release(const Node& node) {
  // The keyboard focus holds its control by id and hands on at its next refresh.
  for (NodeHandle<>* held : {&hovered_, &pressed_, &dragged_}) {
    if (held->get() == &node) held->reset();
  }
}

}  // namespace stage
