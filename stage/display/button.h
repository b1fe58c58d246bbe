#pragma once
// A button: up, over and down drawings; armed with actions by whoever shows it.
#include "stage/display/node.h"

namespace stage {

enum class ButtonState { Up, Over, Down };

class Button final : public Node {
 public:
  static constexpr NodeKind kKind = NodeKind::Button;
  explicit Button(NodeHost& host) : Node(host, NodeKind::Button) { setRole(Role::Button); }

  // Each state is a group; the hit area, when absent, is the up drawing.
  void setStates(std::unique_ptr<Node> up, std::unique_ptr<Node> over, std::unique_ptr<Node> down,
                 std::unique_ptr<Node> hit);
  ButtonState state() const { return state_; }
  void setState(ButtonState s);
  Node* stateNode(ButtonState s) const;

  // Arming again with the same action name keeps one action per press.
  void arm(const std::string& actionName, Handler action, PointerEvent on = PointerEvent::Click) {
    this->on(on, actionName, std::move(action));
  }
  bool interactive() const override { return true; }
  bool armed() const { return listensTo(PointerEvent::Press) || listensTo(PointerEvent::Click); }
  // A control with nothing to do where it stands (a page turn on the last page): the keyboard
  // passes it by. The pointer still reaches it, and it still does nothing.
  bool enabled() const { return enabled_; }
  void setEnabled(bool e) {
    enabled_ = e;
    changed();
  }
  bool hitArea(Point stagePoint) const;
  Rect hitBounds() const;

 private:
  Node* up_ = nullptr;
  Node* over_ = nullptr;
  Node* down_ = nullptr;
  Node* hit_ = nullptr;
  ButtonState state_ = ButtonState::Up;
  bool enabled_ = true;
};

}  // namespace stage
