#pragma once
// Takes the pointer, wheel, touch and keys and delivers them to the display tree: hit testing,
// hover, the press, dragging and gestures. What it holds of the tree it holds by handle.
#include <cstdint>
#include <optional>
#include <string>

#include "stage/core/geometry.h"
#include "stage/display/node_handle.h"
#include "stage/display/pointer_reading.h"
#include "stage/input/gesture_tracker.h"
#include "stage/input/keyboard_focus.h"

namespace stage {

class NodeHost;

enum class PointerShape { Auto, Hand };

class InputRouter : public PointerReading {
 public:
  // `area` is the stage's rectangle: nothing outside it is hit.
  InputRouter(NodeHost& host, Rect area) : host_(host), area_(area), focus_(host, *this, area) {}

  Node* hitTest(Point p) const;  // the deepest interactive node under the point, topmost first
  // The mouse. Its press and a finger's are held apart: each ends where it was made, whatever
  // the other does meanwhile.
  Node* pointerDown(Point p);  // returns the node that took the press, if any
  Node* pointerUp(Point p);
  void pointerMove(Point p);
  Point pointer() const override { return pointer_; }
  Node* pressed() const { return mousePress_ ? mousePress_.get() : fingerPress_.get(); }
  // A wheel turn over the point: Wheel bubbles from the node under it; `wheelDelta` tells how far.
  void wheel(Point p, double dy);
  double wheelDelta() const override { return wheelDelta_; }
  // Keys go first to the keyboard focus (Tab, Shift+Tab, Return, space, the arrows in a group),
  // then to every key listener shown on the stage, in display order.
  void key(const std::string& name);
  KeyboardFocus& focus() { return focus_; }
  const KeyboardFocus& focus() const { return focus_; }
  // A click made from the keyboard: press, release and click on the control, with its states.
  void activate(Node& control);
  Node* hovered() const { return hovered_.get(); }
  // Touch points: the first finger drives the pointer; a second one lets its press go (a
  // release without a click) and the two make a gesture.
  void fingerDown(int64_t id, Point p);
  void fingerMove(int64_t id, Point p);
  void fingerUp(int64_t id, Point p);
  // The node follows the pointer as the press being handled moves it (the mouse's outside any
  // press), until stopDrag or until that press ends.
  void startDrag(Node& node);
  void stopDrag() { dragged_.reset(); }
  Node* dragged() const { return dragged_.get(); }
  void setPointerShape(PointerShape s) { pointerShape_ = s; }
  PointerShape pointerShape() const { return pointerShape_; }

  // The node leaves the tree: hover, press and drag on it end here, without events.
  void release(const Node& node);

 private:
  enum class Source { Mouse, Finger };
  NodeHandle<>& pressOf(Source s) { return s == Source::Mouse ? mousePress_ : fingerPress_; }
  Node* press(Source s, Point p);
  Node* endPress(Source s, Point p);
  void move(Source s, Point p);  // the focus is refreshed by whichever event called it, once
  void endDragOf(Source s);
  Node* hitIn(Node& node, Point p) const;
  void updateHover(Node* hit);
  void bubble(Node* target, PointerEvent e);
  void letGo(Source s);  // a release with no click
  void deliver(const Gesture& g);
  void followDrag();

  NodeHost& host_;
  Rect area_;
  Point pointer_;
  NodeHandle<> hovered_, mousePress_, fingerPress_, dragged_;
  Source handling_ = Source::Mouse;  // whose press or move is being handled
  Source dragSource_ = Source::Mouse;
  Point dragOffset_;
  double wheelDelta_ = 0;
  GestureTracker gestures_;
  std::optional<int64_t> pointerFinger_;  // the finger that drives the pointer
  bool fingerPressed_ = false;            // it still holds its press
  PointerShape pointerShape_ = PointerShape::Auto;
  KeyboardFocus focus_;
};

}  // namespace stage
