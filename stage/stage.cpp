#include "stage/stage.h"

#include <algorithm>
#include <iterator>
#include <random>

#include "stage/audio/audio.h"
#include "stage/display/button.h"
#include "stage/display/clip.h"
#include "stage/platform/fetcher.h"
#include "stage/platform/library_cache.h"
#include "stage/platform/platform.h"

namespace stage {

namespace {

// Stand-ins so that a bare stage (runtime tests) needs no services.
class SilentAudio : public Audio {
 public:
  void play(const std::string&) override {}
  void stopAll() override {}
  std::vector<std::string> playing() const override { return {}; }
};

class InertPlatform : public Platform {
 public:
  std::string osName() const override { return "Linux"; }
  void requestFullScreen() override { full_ = true; }
  void leaveFullScreen() override { full_ = false; }
  bool fullScreen() const override { return full_; }
  void sendHostCommand(const std::string&) override {}
  void exitApplication() override { exited_ = true; }
  bool exited() const override { return exited_; }
  void debugLine(const std::string&) override {}

 private:
  bool full_ = false, exited_ = false;
};

class EngineRandom : public Random {
 public:
  double next() override { return double(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_{std::random_device{}()};
};

void collectClips(Node& n, std::vector<Clip*>& out) {
  if (auto* c = dynamic_cast<Clip*>(&n)) out.push_back(c);
  for (auto& child : n.children()) collectClips(*child, out);
}

}  // namespace

Stage::Stage(StageConfig config, Services services) : config_(config), services_(services) {
  focus_ = std::make_unique<KeyboardFocus>(*this);  // its ring's node takes an id of this stage
  if (!services_.audio) {
    nullAudio_ = std::make_unique<SilentAudio>();
    services_.audio = nullAudio_.get();
  }
  if (!services_.platform) {
    nullPlatform_ = std::make_unique<InertPlatform>();
    services_.platform = nullPlatform_.get();
  }
  if (!services_.libraries) {
    ownLibraries_ = std::make_unique<LibraryCache>();
    services_.libraries = ownLibraries_.get();
  }
  if (!services_.random) {
    defaultRandom_ = std::make_unique<EngineRandom>();
    services_.random = defaultRandom_.get();
  }
}

Stage::~Stage() {
  hovered_ = pressed_ = dragged_ = nullptr;
  root_.reset();
  trash_.clear();
}

Audio& Stage::audio() const {
  return *services_.audio;
}
Platform& Stage::platform() const {
  return *services_.platform;
}
Random& Stage::random() const {
  return *services_.random;
}

std::optional<std::string> Stage::settingOverride(std::string_view name) const {
  if (!services_.settings) return std::nullopt;
  auto it = services_.settings->find(name);
  if (it == services_.settings->end()) return std::nullopt;
  return it->second;
}

void Stage::setRoot(std::unique_ptr<Node> root) {
  if (root_) {
    root_->discardChildren();
    trash(std::move(root_));
  }
  root_ = std::move(root);
  markChanged();
  if (auto* clip = dynamic_cast<Clip*>(root_.get())) clip->start();
  flushTrash();
  focus_->refresh();
}

void Stage::advanceTime(double ms) {
  double frameMs = 1000.0 / config_.fps;
  double target = nowMs_ + ms;
  while (lastFrameMs_ + frameMs <= target + 1e-9) {
    lastFrameMs_ += frameMs;
    nowMs_ = std::max(nowMs_, lastFrameMs_);
    tickFrame();
    runAnimations();
  }
  nowMs_ = std::max(nowMs_, target);
  runAnimations();
}

void Stage::advanceFrames(int n) {
  double frameMs = 1000.0 / config_.fps;
  for (int i = 0; i < n; ++i) {
    nowMs_ += frameMs;
    lastFrameMs_ = nowMs_;
    tickFrame();
    runAnimations();
  }
}

void Stage::tickFrame() {
  std::vector<Clip*> clips;
  if (root_) collectClips(*root_, clips);
  for (Clip* c : clips) {
    if (!c->removed()) c->tick();
  }
  if (services_.fetcher) services_.fetcher->deliver();
  runPosted();
  flushTrash();
  focus_->refresh();
}

void Stage::animate(Animation a) {
  animations_.push_back(std::move(a));
  markChanged();
}

void Stage::runAnimations() {
  if (animations_.empty()) return;
  auto running = std::move(animations_);
  animations_.clear();
  for (auto& a : running) {
    if (a(nowMs_)) animations_.push_back(std::move(a));
  }
  markChanged();
  flushTrash();
}

void Stage::post(Handler task) {
  posted_.push_back(std::move(task));
}

void Stage::runPosted() {
  auto tasks = std::move(posted_);
  posted_.clear();
  for (auto& t : tasks) t();
  flushTrash();
}

Node* Stage::hitIn(Node& node, Point p) const {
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

Node* Stage::hitTest(Point p) const {
  if (!root_) return nullptr;
  Rect stageRect{0, 0, config_.width, config_.height};
  if (!stageRect.contains(p)) return nullptr;
  return hitIn(*root_, p);
}

void Stage::updateHover(Node* hit) {
  if (hit == hovered_) return;
  if (Node* old = hovered_) {
    hovered_ = nullptr;
    if (auto* b = dynamic_cast<Button*>(old)) b->setState(ButtonState::Up);
    old->dispatch(PointerEvent::Out);
  }
  hovered_ = hit;
  if (hit) {
    if (auto* b = dynamic_cast<Button*>(hit))
      b->setState(hit == pressed_ ? ButtonState::Down : ButtonState::Over);
    if (!hit->removed()) hit->dispatch(PointerEvent::Over);
  }
}

void Stage::bubble(Node* target, PointerEvent e) {
  for (Node* n = target; n && !n->removed(); n = n->parent()) n->dispatch(e);
}

void Stage::followDrag() {
  if (!dragged_) return;
  Point local = pointer_;
  if (Node* p = dragged_->parent()) {
    Matrix m = p->stageMatrix();
    if (m.invertible()) local = m.inverted().apply(pointer_);
  }
  dragged_->setPosition(local.x + dragOffset_.x, local.y + dragOffset_.y);
}

void Stage::pointerMove(Point p) {
  pointer_ = p;
  focus_->pointerUsed(nullptr);
  followDrag();
  if (pressed_) bubble(pressed_, PointerEvent::Move);
  updateHover(hitTest(p));
  flushTrash();
  focus_->refresh();
}

void Stage::wheel(Point p, double dy) {
  pointerMove(p);
  wheelDelta_ = dy;
  bubble(hitTest(p), PointerEvent::Wheel);
  wheelDelta_ = 0;
  flushTrash();
}

namespace {

void collectListeners(Node& n, bool (Node::*listens)() const, std::vector<Node*>& out) {
  if (!n.visible()) return;
  if ((n.*listens)()) out.push_back(&n);
  for (auto& c : n.children()) collectListeners(*c, listens, out);
}

}  // namespace

void Stage::key(const std::string& name) {
  if (!focus_->key(name)) {
    std::vector<Node*> listeners;
    if (root_) collectListeners(*root_, &Node::listensToKeys, listeners);
    for (Node* n : listeners) {
      if (!n->removed()) n->dispatchKey(name);
    }
  }
  flushTrash();
  focus_->refresh();
}

void Stage::activate(Node& control) {
  auto* b = dynamic_cast<Button*>(&control);
  if (b) b->setState(ButtonState::Down);
  bubble(&control, PointerEvent::Press);
  if (b && !control.removed()) b->setState(hovered_ == b ? ButtonState::Over : ButtonState::Up);
  bubble(&control, PointerEvent::Release);
  if (!control.removed()) bubble(&control, PointerEvent::Click);
  flushTrash();
}

void Stage::deliver(const Gesture& g) {
  std::vector<Node*> listeners;
  if (root_) collectListeners(*root_, &Node::listensToGestures, listeners);
  // The deepest first: the screen under the fingers before anything holding it.
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
    if (!(*it)->removed() && (*it)->stageBounds().contains(g.start)) (*it)->dispatchGesture(g);
  }
  flushTrash();
}

void Stage::letPointerGo() {
  Node* pressed = pressed_;
  pressed_ = nullptr;
  if (auto* b = dynamic_cast<Button*>(pressed)) b->setState(ButtonState::Up);
  bubble(pressed, PointerEvent::Release);
  flushTrash();
}

void Stage::fingerDown(int64_t id, Point p) {
  gestures_.down(id, p, nowMs_);
  if (!pointerFinger_) {
    pointerFinger_ = id;
    fingerPressed_ = true;
    pointerDown(p);
  } else if (fingerPressed_) {
    fingerPressed_ = false;
    letPointerGo();
  }
}

void Stage::fingerMove(int64_t id, Point p) {
  gestures_.move(id, p);
  if (pointerFinger_ == id) pointerMove(p);
}

void Stage::fingerUp(int64_t id, Point p) {
  if (pointerFinger_ == id) {
    pointerFinger_.reset();
    if (fingerPressed_) {
      pointerUp(p);
    } else {
      pointerMove(p);
    }
    fingerPressed_ = false;
  }
  if (auto g = gestures_.up(id, p, nowMs_)) deliver(*g);
}

Node* Stage::pointerDown(Point p) {
  pointerMove(p);
  Node* target = hitTest(p);
  pressed_ = target;
  focus_->pointerUsed(target);
  if (auto* b = dynamic_cast<Button*>(target)) b->setState(ButtonState::Down);
  bubble(target, PointerEvent::Press);
  if (target && target->removed()) target = nullptr;  // freed by the flush
  flushTrash();
  focus_->refresh();
  return target;
}

Node* Stage::pointerUp(Point p) {
  pointerMove(p);
  Node* target = hitTest(p);
  Node* pressed = pressed_;
  pressed_ = nullptr;
  if (auto* b = dynamic_cast<Button*>(pressed))
    b->setState(pressed == target ? ButtonState::Over : ButtonState::Up);
  bubble(target, PointerEvent::Release);
  if (target && target == pressed && !target->removed()) bubble(target, PointerEvent::Click);
  if (pressed && pressed != target && !pressed->removed()) {
    bubble(pressed, PointerEvent::ReleaseOutside);
  }
  if (target && target->removed()) target = nullptr;  // freed by the flush
  flushTrash();
  focus_->refresh();
  return target;
}

void Stage::startDrag(Node& node) {
  dragged_ = &node;
  Point local = pointer_;
  if (Node* p = node.parent()) {
    Matrix m = p->stageMatrix();
    if (m.invertible()) local = m.inverted().apply(pointer_);
  }
  dragOffset_ = {node.x() - local.x, node.y() - local.y};
}

void Stage::stopDrag() {
  dragged_ = nullptr;
}

void Stage::trash(std::unique_ptr<Node> node) {
  trash_.push_back(std::move(node));
}

void Stage::flushTrash() {
  while (!trash_.empty()) {
    auto batch = std::move(trash_);
    trash_.clear();
    batch.clear();  // destructors may discard more
  }
}

void Stage::forget(const Node* node) {
  if (hovered_ == node) hovered_ = nullptr;
  if (pressed_ == node) pressed_ = nullptr;
  if (dragged_ == node) dragged_ = nullptr;
}

void Stage::markDamaged(const Rect& stageArea) {
  if (stageArea.empty()) return;
  markChanged();
  // Renderers compose soon after; one that never looks again must not make this grow.
  constexpr size_t kKeptMarks = 64;
  if (damageMarks_.size() >= kKeptMarks) {
    auto half = damageMarks_.begin() + kKeptMarks / 2;
    damageDropped_ = std::prev(half)->change;
    damageMarks_.erase(damageMarks_.begin(), half);
  }
  damageMarks_.push_back({changes_, stageArea});
}

bool Stage::damagedSince(uint64_t since, std::vector<Rect>& out) const {
  if (since < damageDropped_) return false;
  for (const DamageMark& m : damageMarks_) {
    if (m.change > since) out.push_back(m.area);
  }
  return true;
}

}  // namespace stage
