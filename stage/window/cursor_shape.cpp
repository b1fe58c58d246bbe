/*
 * Picks the hand or the arrow from the stage's pointer shape and the node hit under the pointer,
 * and calls SDL only when the choice differs from the last cursor set.
 */
#include "stage/window/cursor_shape.h"

namespace stage {

CursorShape::CursorShape()
    : arrow_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)),
      hand_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND)) {}

void CursorShape::update(const Stage& stage) {
  Node* under = stage.hitTest(stage.pointer());
  bool hand =
      stage.pointerShape() == PointerShape::Hand || (under && under->kind() == NodeKind::Button);
  SDL_Cursor* want = hand ? hand_.get() : arrow_.get();
  if (!want || want == shown_) return;
  SDL_SetCursor(want);
  shown_ = want;
}

}  // namespace stage
