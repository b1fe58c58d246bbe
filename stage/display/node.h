#pragma once
// The display tree: every object on the stage is a Node owned by its parent.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/core/geometry.h"

namespace stage {

class Behaviour;
class NodeHost;
class Stage;

enum class NodeKind { Group, Clip, Button, Text, Shape, Picture, Loader };
// What a control is, for the keyboard and for assistive tools; Plain for what is no control.
enum class Role { Plain, Button, Option, Mark, Page, Tile };
// Move goes to the pressed node while the pointer is down, ReleaseOutside to it when the release
// lands elsewhere; Wheel to the node under the pointer.
enum class PointerEvent { Press, Release, Click, Over, Out, Move, Wheel, ReleaseOutside };
using Handler = std::function<void()>;
using KeyHandler = std::function<void(const std::string& key)>;

// What a one- or two-finger gesture meant, recognised by the stage from raw touch points.
struct Gesture {
  enum Kind { SwipeRight, SwipeLeft, PinchOut, PinchIn, DoubleTap } kind = DoubleTap;
  Point start;  // where the first finger went down, in stage units
  int fingers = 1;
};
using GestureHandler = std::function<void(const Gesture&)>;

struct RunningEffect;

class Node {
 public:
  Node(NodeHost& host, NodeKind kind = NodeKind::Group);
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeKind kind() const { return kind_; }
  // The node as a `T` (a final class naming its kind), or null: read from the kind, for the walks
  // made every frame and event, where a dynamic_cast's type comparisons cost more than the walk.
  template <class T>
  T* as() {
    return kind_ == T::kKind ? static_cast<T*>(this) : nullptr;
  }
  template <class T>
  const T* as() const {
    return kind_ == T::kKind ? static_cast<const T*>(this) : nullptr;
  }
  NodeHost& host() const { return *host_; }
  // The runtime around the host, for behaviours (defined with the runtime, which knows the host).
  Stage& stage() const;
  // Unique on its host for the host's lifetime, unlike the address, which a new node may reuse.
  uint64_t id() const { return id_; }

  // Identity: instance name, the symbol it was made from, its behaviour class.
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& symbol() const { return symbol_; }
  void setSymbol(std::string s) { symbol_ = std::move(s); }
  const std::string& className() const { return className_; }

  double x() const { return x_; }
  double y() const { return y_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  double rotation() const { return rotation_; }
  double alpha() const { return alpha_; }
  bool visible() const { return visible_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  void setScaleX(double v);
  void setScaleY(double v);
  void setScale(double v);  // both axes together
  void setRotation(double v);
  void setAlpha(double v);
  void setVisible(bool v);

  Matrix localMatrix() const { return Matrix::of(x_, y_, scaleX_, scaleY_, rotation_); }
  Matrix stageMatrix() const;
  double stageAlpha() const;
  bool shownOnStage() const;  // attached to the stage root and visible all the way up

  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  Node* addChild(std::unique_ptr<Node> child);
  Node* insertChild(size_t index, std::unique_ptr<Node> child);
  // Takes the child out of the tree; it is destroyed once the current event has finished,
  // so a handler may discard the very object whose handler is running.
  void discardChild(Node* child);
  void discardChildren();
  // The one way out of the tree (for a child or a root): every handle to the node or below says
  // gone, the input lets go of them, and they are destroyed once the current event has finished.
  static void discard(std::unique_ptr<Node> node);
  Node* child(const std::string& name) const;
  int indexOf(const Node* child) const;
  bool removed() const { return removed_; }
  // What a NodeHandle watches: true while the node is in the tree, expired once it is destroyed.
  // Made at the first handle: most nodes never have one.
  std::weak_ptr<const bool> presence() const;
  bool isAncestorOf(const Node* other) const;

  // Pointer listeners keyed by handler name: attaching the same name twice keeps one.
  void on(PointerEvent event, const std::string& handlerName, Handler handler);
  bool listensTo(PointerEvent event) const;
  bool listens() const;
  void dispatch(PointerEvent event);  // runs this node's own listeners for the event
  virtual bool interactive() const { return listens(); }

  // Keys reach every listener on the stage; gestures reach the listeners under their start.
  void onKey(const std::string& handlerName, KeyHandler handler);
  void onGesture(const std::string& handlerName, GestureHandler handler);
  bool listensToKeys() const { return !keyListeners_.empty(); }
  bool listensToGestures() const { return !gestureListeners_.empty(); }
  void dispatchKey(const std::string& key);
  void dispatchGesture(const Gesture& g);

  // For assistive tools: the name a control is known by when it shows no text of its own (a
  // picture), and what it is. A focus group (an item's marks or options) is walked by the arrows.
  const std::string& label() const { return label_; }
  void setLabel(std::string l) { label_ = std::move(l); }
  Role role() const { return role_; }
  void setRole(Role r) {
    role_ = r;
    changed();  // the keyboard's walk follows what is a control
  }
  // The local rectangle the keyboard's ring goes round, where what the control draws is much
  // (a page, a tile's thumbnail) or reaches beyond it; else its drawing's bounds.
  const std::optional<Rect>& focusBox() const { return focusBox_; }
  void setFocusBox(std::optional<Rect> box) {
    focusBox_ = box;
    changed();
  }
  bool focusGroup() const { return focusGroup_; }
  void setFocusGroup(bool g) {
    focusGroup_ = g;
    changed();
  }
  // A scroller that shows any child the keyboard moves to (a tile strip): its children count as
  // shown wherever it has scrolled them.
  virtual bool revealsChildren() const { return false; }
  virtual void reveal(const Node& descendant) { (void)descendant; }

  // Nothing below is drawn or hit outside this rectangle of local units.
  const std::optional<Rect>& clipRect() const { return clipRect_; }
  void setClipRect(std::optional<Rect> r);
  bool clipsOut(Point stagePoint) const;

  // The transition effect drawn on this node and everything below, if one is running.
  const RunningEffect* effect() const { return effect_.get(); }
  std::weak_ptr<RunningEffect> setEffect(RunningEffect e);
  void clearEffect();

  // Own drawing in local coordinates (leaves); empty for containers.
  virtual Rect contentBounds() const { return {}; }
  Rect stageBounds() const;  // everything visible below, on the stage
  // The renderers draw the whole of stageBounds() afresh (an effect drawn over it changed).
  void markDamaged();
  bool hitsAt(Point stagePoint) const;  // a visible leaf below covers the point

  void setBehaviour(std::unique_ptr<Behaviour> b, std::string className);
  // Keeps something alive as long as this node and everything below it (a loaded symbol library).
  void retain(std::shared_ptr<const void> keep) { retained_ = std::move(keep); }
  Behaviour* behaviour() const { return behaviour_.get(); }

  // Ordering key for timeline children; dynamic children sort after all placements.
  int placementIndex = -1;

 protected:
  void changed();

 private:
  void markRemoved();

  NodeHost* host_;
  uint64_t id_;
  NodeKind kind_;
  std::string name_, symbol_, className_, label_;
  Role role_ = Role::Plain;
  bool focusGroup_ = false;
  std::optional<Rect> focusBox_;
  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
  bool visible_ = true;
  bool removed_ = false;
  mutable std::shared_ptr<bool> presence_;
  Node* parent_ = nullptr;
  std::shared_ptr<const void> retained_;  // before children_: outlives them
  std::vector<std::unique_ptr<Node>> children_;
  std::map<PointerEvent, std::vector<std::pair<std::string, Handler>>> listeners_;
  std::unique_ptr<Behaviour> behaviour_;
  std::vector<std::pair<std::string, KeyHandler>> keyListeners_;
  std::vector<std::pair<std::string, GestureHandler>> gestureListeners_;
  std::optional<Rect> clipRect_;
  std::shared_ptr<RunningEffect> effect_;
};

// The C++ side of a symbol: made when its node is made, lives and dies with it.
class Clip;

// Where the pupil stands in a clip: kept when the movie is made afresh from edited files, so that
// the new clip can be brought back there.
struct Place {
  int frame = 1;
  bool playing = false;
  std::vector<double> more;  // what the frame does not tell (a page shown, a zoom), if anything
};

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  // The clip's `Place::more`.
  virtual std::vector<double> place() const { return {}; }
  // Brings `self`, made afresh, back to where its earlier self stood: by default to the same
  // frame, stopped or playing as it was.
  virtual void returnTo(Clip& self, const Place& place);
};

}  // namespace stage
