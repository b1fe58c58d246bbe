/*
 * Turns SDL mouse, wheel and finger events into calls on the stage, with positions mapped through
 * the viewport. handle() also returns true for pointer events it drops, so that the caller does
 * not look at them further.
 */
#include "stage/window/pointer_input.h"

namespace stage {

namespace {

// Mouse positions come in window points; the viewport is in drawable pixels (HiDPI).
Point fromWindowPoints(SDL_Window* window, const Viewport& view, int x, int y) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // A window 800 points wide with 1600 pixels of output gives a scale of 2, so x = 100 becomes
  // pixel 200 before toStage. A zero size falls back to 1, which avoids dividing by zero.
  double sx = w > 0 ? double(view.outputWidth) / w : 1;
  double sy = h > 0 ? double(view.outputHeight) / h : 1;
  return view.toStage({x * sx, y * sy});
}

Point fromTouch(const Viewport& view, float x, float y) {
  // SDL reports fingers as fractions of the window, so 0.5 across 1600 pixels is 800 and the
  // window's size in points is not needed.
  return view.toStage({double(x) * view.outputWidth, double(y) * view.outputHeight});
}

}  // namespace

bool PointerInput::handle(const SDL_Event& e, Stage& stage, const Viewport& view,
                          SDL_Window* window) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events that SDL makes up from touches are dropped, since the finger cases below
      // already deliver the same touch.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        stage.pointerDown(fromWindowPoints(window, view, e.button.x, e.button.y));
      } else {
        stage.pointerUp(fromWindowPoints(window, view, e.button.x, e.button.y));
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        stage.pointerMove(fromWindowPoints(window, view, e.motion.x, e.motion.y));
      }
      return true;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      // Wheel up scrolls back, as everywhere; flipped wheels report themselves.
      stage.wheel(stage.pointer(),
                  e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      return true;
    case SDL_FINGERDOWN:
      stage.fingerDown(e.tfinger.fingerId, fromTouch(view, e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      stage.fingerMove(e.tfinger.fingerId, fromTouch(view, e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      stage.fingerUp(e.tfinger.fingerId, fromTouch(view, e.tfinger.x, e.tfinger.y));
      return true;
    default:
      return false;
  }
}

}  // namespace stage
