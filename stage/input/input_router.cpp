/*
 * Turns pointer, wheel, touch and key input into events on the display tree. A pointer event first
 * moves the pointer, any drag and the hover, then finds its target, sets button states and bubbles
 * its events; the host's trash is flushed and the keyboard focus refreshed at the end. Handlers
 * may change the tree on the way, so targets are kept in handles and read again between steps.
 * Mouse and finger have a press each but share one position, one hover and one drag, and the
 * source being handled decides whose drag a handler starts.
 */
#include "stage/input/input_router.h"

#include <vector>

#include "stage/display/button.h"
#include "stage/display/node_host.h"

namespace stage {

namespace {

// Collected in full before any listener is called, so handlers can change the tree without
// disturbing this walk. The list holds bare pointers: callers test removed() before each call and
// flush the trash only after their loop. A hidden node leaves out its whole branch.
void collectListeners(Node& n, bool (Node::*listens)() const, std::vector<Node*>& out) {
  if (!n.visible()) return;
  if ((n.*listens)()) out.push_back(&n);
  for (auto& c : n.children()) collectListeners(*c, listens, out);
}

void showState(Node* node, ButtonState s) {
  if (auto* b = node ? node->as<Button>() : nullptr) b->setState(s);
}

}  // namespace

Node* InputRouter::hitIn(Node& node, Point p) const {
  if (!node.visible()) return nullptr;
  if (const auto& clip = node.clipRect()) {
    // The clip is in the node's own coordinates, so the point is taken back through the inverse
    // matrix. Without an inverse, neither the node nor anything below it can be hit.
    Matrix m = node.stageMatrix();
    if (!m.invertible() || !clip->contains(m.inverted().apply(p))) return nullptr;
  }
  auto& kids = node.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    Node& child = **it;
    if (auto* b = child.as<Button>()) {
      // A button is judged by its hit area alone. On a miss its children are not tried, and the
      // search goes on to the sibling beneath.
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
  // Cleared before the old node hears Out, so a handler that asks what is hovered finds nothing
  // rather than the node being left.
  hovered_.reset();
  if (old) {
    showState(old, ButtonState::Up);
    old->dispatch(PointerEvent::Out);
  }
  hovered_ = hit;
  if (hit) {
    // A button dragged off and back while its press is held looks pressed again, not merely
    // hovered.
    bool held = hit == mousePress_.get() || hit == fingerPress_.get();
    showState(hit, held ? ButtonState::Down : ButtonState::Over);
    if (!hit->removed()) hit->dispatch(PointerEvent::Over);
  }
}

void InputRouter::bubble(Node* target, PointerEvent e) {
  // Tested at each step, so the climb ends at a node that an earlier handler took off the stage.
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
  move(Source::Mouse, p);
  focus_.refresh();
}

void InputRouter::move(Source s, Point p) {
  pointer_ = p;
  handling_ = s;
  // Null hides the focus ring and leaves the focus where it was.
  focus_.pointerUsed(nullptr);
  // The dragged node moves before the hit test below, so hover is judged with it in its new place.
  // The other source's movement does not pull it.
  if (dragSource_ == s) followDrag();
  if (Node* pressed = pressOf(s).get()) bubble(pressed, PointerEvent::Move);
  updateHover(hitTest(p));
  host_.flushTrash();
}

void InputRouter::wheel(Point p, double dy) {
  move(Source::Mouse, p);
  // Set only while Wheel bubbles: handlers read it through wheelDelta(), which gives 0 at other
  // times.
  wheelDelta_ = dy;
  bubble(hitTest(p), PointerEvent::Wheel);
  wheelDelta_ = 0;
  host_.flushTrash();
  focus_.refresh();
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
  // The control may go during its own Press. The handle is read anew for each step, and showState
  // and bubble do nothing with null.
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
    // Each listener whose bounds hold the starting point gets the gesture; an inner one does not
    // keep it from those outside.
    if (!(*it)->removed() && (*it)->stageBounds().contains(g.start)) (*it)->dispatchGesture(g);
  }
  host_.flushTrash();
}

void InputRouter::letGo(Source s) {
  // Copied, then cleared, so handlers of Release already find this source's press over.
  NodeHandle<> pressed = pressOf(s);
  pressOf(s).reset();
  handling_ = s;
  showState(pressed.get(), ButtonState::Up);
  bubble(pressed.get(), PointerEvent::Release);
  endDragOf(s);
  host_.flushTrash();
}

void InputRouter::endDragOf(Source s) {
  // A drag never outlives the press that made it, whatever its handlers did.
  if (dragSource_ == s) dragged_.reset();
}

void InputRouter::fingerDown(int64_t id, Point p) {
  gestures_.down(id, p, host_.clock().now());
  if (!pointerFinger_) {
    pointerFinger_ = id;
    fingerPressed_ = true;
    press(Source::Finger, p);
  } else if (fingerPressed_) {
    fingerPressed_ = false;
    letGo(Source::Finger);
  }
  focus_.refresh();
}

void InputRouter::fingerMove(int64_t id, Point p) {
  gestures_.move(id, p);
  if (pointerFinger_ == id) move(Source::Finger, p);
  focus_.refresh();
}

void InputRouter::fingerUp(int64_t id, Point p) {
  if (pointerFinger_ == id) {
    pointerFinger_.reset();
    if (fingerPressed_) {
      endPress(Source::Finger, p);
    } else {
      // A second finger has already let this press go, so the lift only moves the pointer and
      // makes no click.
      move(Source::Finger, p);
    }
    fingerPressed_ = false;
  }
  // Comes after the press has ended, so the second tap's Click is sent before DoubleTap.
  if (auto g = gestures_.up(id, p, host_.clock().now())) deliver(*g);
  focus_.refresh();
}

Node* InputRouter::pointerDown(Point p) {
  return press(Source::Mouse, p);
}

Node* InputRouter::pointerUp(Point p) {
  return endPress(Source::Mouse, p);
}

Node* InputRouter::press(Source s, Point p) {
  // A press over one never let go (a host that lost a release) ends the old one first.
  if (pressOf(s)) letGo(s);
  move(s, p);
  // Looked up after move, whose Move, Out and Over handlers may have changed what lies here.
  NodeHandle<> target = hitTest(p);
  pressOf(s) = target;
  handling_ = s;
  focus_.pointerUsed(target.get());
  showState(target.get(), ButtonState::Down);
  bubble(target.get(), PointerEvent::Press);
  Node* taker = target.get();  // null once it has gone: the flush frees it
  host_.flushTrash();
  focus_.refresh();
  return taker;
}

Node* InputRouter::endPress(Source s, Point p) {
  move(s, p);
  NodeHandle<> target = hitTest(p);
  NodeHandle<> pressed = pressOf(s);
  pressOf(s).reset();
  handling_ = s;
  // The first test keeps a press and lift over empty ground, where both are null, from counting as
  // a click.
  bool onPressed = target.get() && target.get() == pressed.get();
  showState(pressed.get(), onPressed ? ButtonState::Over : ButtonState::Up);
  // Release goes to whatever is under the pointer now; a pressed node left behind hears
  // ReleaseOutside instead.
  bubble(target.get(), PointerEvent::Release);
  if (onPressed && target) bubble(target.get(), PointerEvent::Click);
  if (pressed && !onPressed) bubble(pressed.get(), PointerEvent::ReleaseOutside);
  endDragOf(s);
  Node* taker = target.get();
  host_.flushTrash();
  focus_.refresh();
  return taker;
}

void InputRouter::startDrag(Node& node) {
  dragged_ = &node;
  dragSource_ = handling_;
  Point local = pointer_;
  if (Node* p = node.parent()) {
    Matrix m = p->stageMatrix();
    if (m.invertible()) local = m.inverted().apply(pointer_);
  }
  // Keeps the grabbed spot under the pointer: a node at x 100 taken at 130 has offset -30, so a
  // pointer at 150 puts it at 120. Both are in the parent's coordinates, as in followDrag.
  dragOffset_ = {node.x() - local.x, node.y() - local.y};
}

void InputRouter::release(const Node& node) {
  // The keyboard focus holds its control by id and hands on at its next refresh.
  // The hand was shown for a drag of the node: it goes with it.
  if (dragged_.id() != 0 && dragged_.id() == node.id()) pointerShape_ = PointerShape::Auto;
  // One node can be hovered, pressed and dragged at once, so each handle is checked.
  for (NodeHandle<>* held : {&hovered_, &mousePress_, &fingerPress_, &dragged_}) {
    if (held->get() == &node) held->reset();
  }
}

}  // namespace stage
