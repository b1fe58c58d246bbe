#include "stage/input/keyboard_focus.h"

#include <algorithm>

#include "stage/display/button.h"
#include "stage/display/node_host.h"
#include "stage/display/shape.h"
#include "stage/input/controls.h"
#include "stage/input/input_router.h"

namespace stage {

namespace {

// The ring: white next to the control and the menu's highlight blue outside it, so one of the
// two stands out by at least 3:1 on any ground. Widths in stage units: 4 stays above 2 pixels
// on a screen down to half the stage's size.
constexpr Color kRingInner{255, 255, 255, 255}, kRingOuter{0, 0, 204, 255};
constexpr double kInnerWidth = 2, kOuterWidth = 4, kGap = 1, kCornerRadius = 16;

enum class Key { Other, Tab, BackTab, Activate, Next, Previous };

Key keyOf(const std::string& name) {
  std::string k = name;
  std::transform(k.begin(), k.end(), k.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (k == "tab") return Key::Tab;
  if (k == "shift+tab") return Key::BackTab;
  if (k == "return" || k == "enter" || k == "keypad enter" || k == "space") return Key::Activate;
  // Within a group the next mark or option lies below, or to the left as Arabic reads on.
  if (k == "down" || k == "left") return Key::Next;
  if (k == "up" || k == "right") return Key::Previous;
  return Key::Other;
}

// The control a pressed node belongs to: itself or its nearest live ancestor.
Node* controlOf(Node* n) {
  for (; n; n = n->parent()) {
    if (isLiveControl(*n)) return n;
  }
  return nullptr;
}

Node* groupOf(Node& n) {
  for (Node* p = n.parent(); p; p = p->parent()) {
    if (p->focusGroup()) return p;
  }
  return nullptr;
}

std::shared_ptr<const ShapeData> ringAround(const Rect& b) {
  auto band = [&](double offset, double width, Color color) {
    double o = offset + width / 2;
    Rect box{b.x - o, b.y - o, b.w + 2 * o, b.h + 2 * o};
    double r = std::min(kCornerRadius + o, std::min(box.w, box.h) / 2);
    ShapePath p;
    p.ops = roundedRectOps(box, r);
    p.stroke = color;
    p.strokeWidth = width;
    return p;
  };
  auto data = std::make_shared<ShapeData>();
  data->paths.push_back(band(kGap + kInnerWidth, kOuterWidth, kRingOuter));
  data->paths.push_back(band(kGap, kInnerWidth, kRingInner));
  double o = kGap + kInnerWidth + kOuterWidth;
  data->bounds = {b.x - o, b.y - o, b.w + 2 * o, b.h + 2 * o};
  return data;
}

}  // namespace

Node* KeyboardFocus::Live::find(uint64_t id) const {
  for (Node* n : nodes) {
    if (n->id() == id) return n;
  }
  return nullptr;
}

KeyboardFocus::KeyboardFocus(NodeHost& host, InputRouter& router, Rect area)
    : host_(host), router_(router), area_(area) {}

KeyboardFocus::~KeyboardFocus() = default;

KeyboardFocus::Live KeyboardFocus::collect() const {
  Live live;
  std::vector<FocusStop> stops;
  if (!host_.root()) return live;
  // Explicit stack, like every walk over content: a deep tree cannot overflow it.
  struct Visit {
    Node* node;
    bool revealed;  // inside a scroller that brings its children into view
  };
  std::vector<Visit> stack{{host_.root(), false}};
  while (!stack.empty()) {
    Visit v = stack.back();
    stack.pop_back();
    Node& n = *v.node;
    if (!n.visible() || n.alpha() <= 0 || n.removed()) continue;
    if (isLiveControl(n)) {
      Rect shown = controlBounds(n, area_);
      if (v.revealed) shown = controlExtent(n);
      if (!shown.empty()) {
        stops.push_back({n.id(), shown});
        live.nodes.push_back(&n);
      }
      continue;  // a control's drawings are not controls
    }
    const auto& kids = n.children();
    bool revealed = v.revealed || n.revealsChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({it->get(), revealed});
  }
  live.order = FocusOrder(std::move(stops));
  return live;
}

Node* KeyboardFocus::follow(const Live& live) {
  if (atStart_) {
    focused_ = live.order.first();
  } else if (focused_ && !live.order.contains(*focused_)) {
    focused_ = live.order.successor(*focused_, order_);
  }
  order_ = live.order;
  Node* now = focused_ ? live.find(*focused_) : nullptr;
  highlight(ringShown_ ? now : nullptr);
  showRing(ringShown_ ? now : nullptr);
  inStep_ = host_.changes();  // after the highlight and the ring, which count as changes too
  return now;
}

void KeyboardFocus::refresh() {
  if (inStep_ != host_.changes()) follow(collect());
}

Node* KeyboardFocus::focused() {
  return follow(collect());
}

void KeyboardFocus::moveTo(const Live& live, std::optional<uint64_t> id) {
  atStart_ = false;
  focused_ = id;
  moved();
  Node* n = id ? live.find(*id) : nullptr;
  if (!n) return;
  for (Node* a = n->parent(); a; a = a->parent()) {
    if (a->revealsChildren()) a->reveal(*n);
  }
  refresh();  // the reveal may have moved it
}

void KeyboardFocus::moveInGroup(const Live& live, Node& from, bool forward) {
  Node* group = groupOf(from);
  if (!group) return;
  std::vector<FocusStop> members;
  for (const FocusStop& s : live.order.stops()) {
    Node* n = live.find(s.id);
    if (n && group->isAncestorOf(n)) members.push_back(s);
  }
  FocusOrder within(std::move(members));
  moveTo(live, forward ? within.next(from.id()) : within.previous(from.id()));
}

bool KeyboardFocus::key(const std::string& name) {
  // On a screen not yet walked, where no ring showed, Tab comes to the first control and
  // Shift+Tab to the last, as on a page just opened.
  bool fresh = atStart_ && !ringShown_;
  ringShown_ = true;
  moved();
  Live live = collect();
  Node* current = follow(live);
  switch (keyOf(name)) {
    case Key::Tab:
      moveTo(live, fresh ? live.order.first() : live.order.next(focused_));
      return true;
    case Key::BackTab:
      moveTo(live, live.order.previous(fresh ? std::nullopt : focused_));
      return true;
    case Key::Activate:
      if (!current) return false;
      atStart_ = false;
      moved();
      router_.activate(*current);
      return true;
    case Key::Next:
    case Key::Previous:
      if (!current || !groupOf(*current)) return false;
      moveInGroup(live, *current, keyOf(name) == Key::Next);
      return true;
    case Key::Other:
      break;
  }
  return false;
}

void KeyboardFocus::pointerUsed(Node* pressed) {
  if (ringShown_) moved();
  ringShown_ = false;
  if (Node* control = controlOf(pressed)) {
    atStart_ = false;
    focused_ = control->id();
    moved();
  }
}

void KeyboardFocus::startScreen() {
  atStart_ = true;
  moved();
}

void KeyboardFocus::highlight(Node* control) {
  auto* button = control ? control->as<Button>() : nullptr;
  if (Button* old = highlighted_.get(); old && old != button) {
    // Back to rest, unless the pointer rests on it.
    if (old->state() == ButtonState::Over && router_.hovered() != old)
      old->setState(ButtonState::Up);
  }
  highlighted_ = button;
  if (button && button->state() == ButtonState::Up) button->setState(ButtonState::Over);
}

void KeyboardFocus::showRing(Node* control) {
  std::optional<Rect> bounds;
  if (control) bounds = controlBounds(*control, area_);
  if (bounds && bounds->empty()) bounds.reset();
  if (bounds == ringBounds_) return;
  ringBounds_ = bounds;
  if (!ring_) {
    ring_ = std::make_unique<Node>(host_);
    ring_->setName("focusRing");
  }
  ring_->discardChildren();
  if (bounds) ring_->addChild(std::make_unique<Shape>(host_, ringAround(*bounds)));
}

}  // namespace stage
