#pragma once
// Zoom in fixed steps, the normal view, and dragging the page within its box. Every test is
// made before its step, so the scales reached from the normal view run from 1.3 to 5.3.
#include "stage/display/node.h"

namespace unit::textbook {

struct ViewLimits {
  static constexpr double kNormalScale = 2.8, kNormalX = 400, kNormalY = 250;
  static constexpr double kStep = 0.5, kZoomInBelow = 5, kZoomOutAbove = 1.5;
  static constexpr double kLeft = 100, kRight = 700, kTop = 100, kBottom = 600;
};

class PageZoom {
 public:
  explicit PageZoom(stage::Node& holder) : holder_(holder) {}

  void zoomIn();
  void zoomOut();
  void normalView();
  void pickUp();   // the page follows the pointer, under the hand
  void putDown();  // it stays where it is, inside the box
  void letGo();    // a drag under way ends where the page is

 private:
  void clamp();

  stage::Node& holder_;
};

}  // namespace unit::textbook
