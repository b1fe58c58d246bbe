/*
 * Scales and drags one holder node, kept by reference, so it must outlive this object. The stage
 * moves the page during a drag; the box is applied here only in pickUp and putDown. Zooming leaves
 * the position alone.
 */
#include "textbook/page_zoom.h"

#include "stage/stage.h"

namespace unit::textbook {

void PageZoom::zoomIn() {
  // From 2.8 the steps reach 4.8, which still passes the test and gives 5.3, where zooming in
  // stops.
  if (holder_.scaleY() < ViewLimits::kZoomInBelow)
    holder_.setScale(holder_.scaleY() + ViewLimits::kStep);
}

void PageZoom::zoomOut() {
  if (holder_.scaleY() > ViewLimits::kZoomOutAbove) {
    holder_.setScale(holder_.scaleY() - ViewLimits::kStep);
  }
}

void PageZoom::normalView() {
  letGo();  // a page held meanwhile would be pulled out of its view by the next move
  holder_.setScale(ViewLimits::kNormalScale);
  holder_.setY(ViewLimits::kNormalY);
  holder_.setX(ViewLimits::kNormalX);
}

void PageZoom::pickUp() {
  stage::Stage& st = holder_.stage();
  st.setPointerShape(stage::PointerShape::Hand);
  st.startDrag(holder_);
  clamp();
}

void PageZoom::putDown() {
  stage::Stage& st = holder_.stage();
  st.setPointerShape(stage::PointerShape::Auto);
  if (st.dragged() == &holder_) st.stopDrag();
  clamp();
}

void PageZoom::letGo() {
  stage::Stage& st = holder_.stage();
  // With another node or none being dragged, the pointer shape stays untouched too, so normalView
  // can call this at any time.
  if (st.dragged() != &holder_) return;
  st.stopDrag();
  st.setPointerShape(stage::PointerShape::Auto);
}

void PageZoom::clamp() {
  if (holder_.x() > ViewLimits::kRight) holder_.setX(ViewLimits::kRight);
  if (holder_.x() < ViewLimits::kLeft) holder_.setX(ViewLimits::kLeft);
  if (holder_.y() > ViewLimits::kBottom) holder_.setY(ViewLimits::kBottom);
  if (holder_.y() < ViewLimits::kTop) holder_.setY(ViewLimits::kTop);
}

}  // namespace unit::textbook
