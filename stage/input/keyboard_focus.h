#pragma once
// The keyboard's focus on a stage: Tab and Shift+Tab walk the shown screen's live controls in
// reading order (wrapping), Return and space act as a click does, the arrows move within a focus
// group (an item's marks or options). A control that goes away hands the focus on to the next;
// a new screen puts it on its first control, and keeps it there as the screen's controls come
// to life until the pupil moves it. The ring round the focused control shows once a key has been
// used and hides when the pointer or a finger is, as browsers do.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/display/node_handle.h"
#include "stage/input/focus_order.h"

namespace stage {

class Button;
class InputRouter;
class NodeHost;

class KeyboardFocus {
 public:
  // `area` is the stage's rectangle: a control wholly outside it (parked at x = -800) is out.
  KeyboardFocus(NodeHost& host, InputRouter& router, Rect area);
  ~KeyboardFocus();

  // True when the key was the focus's to take; otherwise it goes on to the key listeners.
  bool key(const std::string& name);
  // The pointer or a finger was used: the ring hides, and a pressed control takes the focus.
  void pointerUsed(Node* pressed);
  // A move to another screen: the focus waits on its first control.
  void startScreen();
  // Brings the focus and its ring in step with the stage; run after every event and frame. A walk
  // of the screen costs microseconds, so it runs only when the host counted a change since.
  void refresh();

  Node* focused();  // brought in step first
  bool ringShown() const { return ringShown_; }
  const Node* ring() const { return ring_.get(); }  // drawn over the screen

 private:
  struct Live {
    FocusOrder order;
    std::vector<Node*> nodes;  // by the stops' ids, in the same order
    Node* find(uint64_t id) const;
  };
  Live collect() const;
  Node* follow(const Live& live);  // the focus in step with `live`; what it is now on
  void moveTo(const Live& live, std::optional<uint64_t> id);
  void moveInGroup(const Live& live, Node& from, bool forward);
  void showRing(Node* control);
  void highlight(Node* control);
  void moved() { inStep_.reset(); }  // the focus's own state changed: the next refresh walks

  NodeHost& host_;
  InputRouter& router_;
  Rect area_;
  std::unique_ptr<Node> ring_;  // made when it first shows
  FocusOrder order_;            // as of the last refresh: where a control that went away stood
  std::optional<uint64_t> focused_;
  bool atStart_ = true;
  bool ringShown_ = false;
  NodeHandle<Button> highlighted_;  // the button drawn in its over state for the focus
  std::optional<Rect> ringBounds_;
  std::optional<uint64_t> inStep_;  // the host's change count as of the last walk
};

}  // namespace stage
