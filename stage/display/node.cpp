/*
 * Keeps the tree of nodes: a parent owns its children, and each child points back to its parent
 * without owning it. Positions, bounds and hits are worked out on demand by walking that tree, and
 * changes to what is shown are reported to the host through changed(). Removal has two steps,
 * marking the whole subtree as removed and then handing it to the host's trash, so code still
 * running in a node can see that it is gone. Handlers are run from copies of their lists for the
 * same reason.
 */
#include "stage/display/node.h"

#include <algorithm>

#include "stage/display/effect.h"
#include "stage/display/node_host.h"

namespace stage {

Node::Node(NodeHost& host, NodeKind kind) : host_(&host), id_(host.nextNodeId()), kind_(kind) {}

Node::~Node() = default;

void Node::changed() {
  host_->markChanged();
}

// Setting the value a field already has returns early and does not mark the stage as changed.
#define STAGE_SETTER(Name, field) \
  void Node::Name(double v) {     \
    if (field == v) return;       \
    field = v;                    \
    changed();                    \
  }
STAGE_SETTER(setX, x_)
STAGE_SETTER(setY, y_)
STAGE_SETTER(setScaleX, scaleX_)
STAGE_SETTER(setScaleY, scaleY_)
STAGE_SETTER(setRotation, rotation_)
STAGE_SETTER(setAlpha, alpha_)
#undef STAGE_SETTER

void Node::setPosition(double x, double y) {
  setX(x);
  setY(y);
}

void Node::setScale(double v) {
  setScaleX(v);
  setScaleY(v);
}

void Node::setVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  changed();
}

Matrix Node::stageMatrix() const {
  Matrix m = localMatrix();
  // Each parent's matrix goes on the left, so a point passes through the node's own matrix first
  // and the outermost one last.
  for (const Node* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

double Node::stageAlpha() const {
  double a = alpha_;
  for (const Node* p = parent_; p; p = p->parent_) a *= p->alpha_;
  return a;
}

bool Node::shownOnStage() const {
  const Node* n = this;
  for (; n->parent_; n = n->parent_) {
    if (!n->visible_) return false;
  }
  // The loop stops at the topmost node without testing it, so it is tested here. A visible tree
  // that hangs from neither the root nor the overlay is not shown.
  return n->visible_ && (n == host_->root() || n == host_->overlay());
}

Node* Node::addChild(std::unique_ptr<Node> child) {
  return insertChild(children_.size(), std::move(child));
}

// The child must not be null. An index past the end appends.
Node* Node::insertChild(size_t index, std::unique_ptr<Node> child) {
  child->parent_ = this;
  Node* raw = child.get();
  children_.insert(children_.begin() + static_cast<long>(std::min(index, children_.size())),
                   std::move(child));
  changed();
  return raw;
}

// Marks the whole subtree while it is still in memory, so a handle to a deep child learns of the
// removal as well.
void Node::markRemoved() {
  removed_ = true;
  if (presence_) *presence_ = false;
  host_->released(*this);
  for (auto& c : children_) c->markRemoved();
}

void Node::discardChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // Taken out of the list before it is discarded, so the host is never called while the list still
  // holds it. A node that is not a direct child was left alone above.
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  discard(std::move(owned));
  changed();
}

std::weak_ptr<const bool> Node::presence() const {
  // Made on the first request. A node already removed starts at false, so a late caller is not
  // told it is present.
  if (!presence_) presence_ = std::make_shared<bool>(!removed_);
  return presence_;
}

void Node::discard(std::unique_ptr<Node> node) {
  if (!node) return;
  node->markRemoved();
  node->parent_ = nullptr;
  // Fetched before the move below empties the pointer. The node is handed over instead of deleted
  // here because dispatch() reads removed_ after a handler that may have discarded its own node.
  NodeHost& host = *node->host_;
  host.trash(std::move(node));
}

void Node::discardChildren() {
  while (!children_.empty()) discardChild(children_.back().get());
}

Node* Node::child(const std::string& name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
  }
  return nullptr;
}

int Node::indexOf(const Node* child) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

bool Node::isAncestorOf(const Node* other) const {
  // Starts at the parent, so a node is not its own ancestor; null has none.
  for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_) {
    if (p == this) return true;
  }
  return false;
}

void Node::on(PointerEvent event, const std::string& handlerName, Handler handler) {
  auto& list = listeners_[event];
  for (auto& [name, h] : list) {
    if (name == handlerName) {
      // A known name keeps its place in the order and only its handler is replaced, so arming
      // twice does not run twice.
      h = std::move(handler);
      return;
    }
  }
  list.emplace_back(handlerName, std::move(handler));
  changed();  // a node that listens may have become a control
}

bool Node::listensTo(PointerEvent event) const {
  auto it = listeners_.find(event);
  return it != listeners_.end() && !it->second.empty();
}

bool Node::listens() const {
  for (auto e : {PointerEvent::Press, PointerEvent::Release, PointerEvent::Click}) {
    if (listensTo(e)) return true;
  }
  return false;
}

void Node::dispatch(PointerEvent event) {
  auto it = listeners_.find(event);
  if (it == listeners_.end()) return;
  // A handler may re-arm this node or discard it; run copies of what was attached at the start.
  auto handlers = it->second;
  for (auto& [name, h] : handlers) {
    // An earlier handler may have removed the node, and the rest are then dropped.
    if (removed_) return;
    h();
  }
}

Rect Node::stageBounds() const {
  if (!visible_) return {};
  Rect own = contentBounds();
  Rect r = own.empty() ? Rect{} : stageMatrix().map(own);
  for (auto& c : children_) r = r.united(c->stageBounds());
  // The clip rectangle is in the node's own units and cuts its children as well as its own
  // content.
  if (clipRect_) r = r.intersected(stageMatrix().map(*clipRect_));
  return r;
}

void Node::markDamaged() {
  host_->markDamaged(stageBounds());
}

// Tests this node and what is below it, without looking at clip rectangles or at whether its
// parents are visible; clipsOut() answers for the clips.
bool Node::hitsAt(Point p) const {
  if (!visible_) return false;
  Rect own = contentBounds();
  if (!own.empty()) {
    Matrix m = stageMatrix();
    // A node scaled to zero has no inverse matrix, so its own content cannot be hit.
    if (m.invertible() && own.contains(m.inverted().apply(p))) return true;
  }
  for (auto& c : children_) {
    if (c->hitsAt(p)) return true;
  }
  return false;
}

namespace {

template <class H>
void keepOne(std::vector<std::pair<std::string, H>>& list, const std::string& name, H handler) {
  for (auto& [n, h] : list) {
    if (n == name) {
      h = std::move(handler);
      return;
    }
  }
  list.emplace_back(name, std::move(handler));
}

}  // namespace

void Node::onKey(const std::string& handlerName, KeyHandler handler) {
  keepOne(keyListeners_, handlerName, std::move(handler));
}

void Node::onGesture(const std::string& handlerName, GestureHandler handler) {
  keepOne(gestureListeners_, handlerName, std::move(handler));
}

void Node::dispatchKey(const std::string& key) {
  // A copy, as in dispatch(): a handler may add or replace handlers while the list is being run.
  auto handlers = keyListeners_;
  for (auto& [name, h] : handlers) {
    if (removed_) return;
    h(key);
  }
}

void Node::dispatchGesture(const Gesture& g) {
  auto handlers = gestureListeners_;
  for (auto& [name, h] : handlers) {
    if (removed_) return;
    h(g);
  }
}

void Node::setClipRect(std::optional<Rect> r) {
  clipRect_ = r;
  changed();
}

bool Node::clipsOut(Point stagePoint) const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->clipRect_) continue;
    Matrix m = n->stageMatrix();
    // The point must lie inside every clip from here to the top. A clip flattened to nothing lets
    // no point through.
    if (!m.invertible() || !n->clipRect_->contains(m.inverted().apply(stagePoint))) return true;
  }
  return false;
}

std::weak_ptr<RunningEffect> Node::setEffect(RunningEffect e) {
  // Letting go of the previous effect expires the weak pointer given out for it, which is how its
  // animation learns to end.
  effect_ = std::make_shared<RunningEffect>(std::move(e));
  changed();
  return effect_;
}

void Node::clearEffect() {
  effect_.reset();
  changed();
}

void Node::setBehaviour(std::unique_ptr<Behaviour> b, std::string className) {
  // Destroys the previous behaviour, so a behaviour must not replace itself while one of its
  // methods is running.
  behaviour_ = std::move(b);
  className_ = std::move(className);
}

}  // namespace stage
