/*
 * Lays tiles in a row inside a clipped window and scrolls them by moving the one strip node that
 * holds them. tileRect places each tile in the strip's own units; after that a scroll changes
 * scroll_ and the strip's x together, and loadVisible fills the thumbnails that have come near.
 * Drag, wheel, keys, reveal and scrollToShow go through setScroll, which keeps the range. items_,
 * tiles_ and marks_ run in parallel by index, so build fills them together.
 */
#include "stage/display/tile_list.h"

#include <algorithm>
#include <cmath>

#include "stage/display/node_host.h"
#include "stage/display/pointer_reading.h"
#include "stage/display/shape.h"
#include "stage/display/text_fit.h"

namespace stage {

TileList::TileList(NodeHost& host, TileListStyle style) : Node(host), style_(std::move(style)) {
  setClipRect(style_.window);
  // The backdrop catches presses and wheel turns between the tiles.
  addChild(std::make_unique<Shape>(host, roundedBox(style_.window, 12, style_.backdrop)));
  strip_ = addChild(std::make_unique<Node>(host));
  strip_->setName("strip");
  on(PointerEvent::Press, "tilesPress", [this] {
    // Taken in the list's units, not the strip's: the strip moves during a drag, and a position
    // read in it would shift with the scroll.
    pressX_ = local(this->host().pointerReading().pointer()).x;
    pressScroll_ = scroll_;
    dragged_ = false;
  });
  on(PointerEvent::Move, "tilesDrag", [this] {
    double dx = local(this->host().pointerReading().pointer()).x - pressX_;
    // Stays set until the next press, so coming back within the slop does not turn a drag into a
    // click.
    if (std::abs(dx) > kDragSlop) dragged_ = true;
    if (dragged_) setScroll(pressScroll_ + dx);
  });
  on(PointerEvent::Wheel, "tilesWheel", [this] {
    // A turn towards the pupil moves on through the book, to the left.
    setScroll(scroll_ -
              this->host().pointerReading().wheelDelta() * (style_.tileWidth + style_.gap));
  });
  onKey("tilesKeys", [this](const std::string& key) {
    if (key == "Home") setScroll(0);
    if (key == "End") setScroll(maxScroll());
  });
}

Point TileList::local(Point p) const {
  Matrix m = stageMatrix();
  // A matrix squashed flat has no inverse; the point is then used as it is.
  return m.invertible() ? m.inverted().apply(p) : p;
}

Rect TileList::tileRect(size_t i) const {
  double w = style_.tileWidth, h = style_.thumbHeight + style_.captionHeight + 2 * style_.padding;
  double right = style_.window.x + style_.window.w - style_.gap / 2;
  // Tile 0 ends half a gap inside the window's right edge and later ones stand further left. With
  // x 0, a window 600 wide, tiles of 120 and a gap of 14, tile 0 starts at 593 - 120 = 473 and
  // tile 1 at 593 - 240 - 14 = 339.
  return {right - (i + 1) * w - i * style_.gap, style_.window.y + (style_.window.h - h) / 2, w, h};
}

double TileList::maxScroll() const {
  // A whole gap is counted for each tile, which leaves half a gap at both ends. Ten tiles of 120
  // with gaps of 14 take 1340 units, so a window of 600 scrolls up to 740, where the last tile
  // starts 7 units inside the left edge.
  double content = items_.size() * (style_.tileWidth + style_.gap);
  return std::max(0.0, content - style_.window.w);
}

void TileList::setScroll(double s) {
  s = std::clamp(s, 0.0, maxScroll());
  if (s == scroll_) return;
  scroll_ = s;
  strip_->setX(scroll_);
  loadVisible();
}

void TileList::reveal(const Node& descendant) {
  for (size_t i = 0; i < tiles_.size(); ++i) {
    if (tiles_[i] != &descendant && !tiles_[i]->isAncestorOf(&descendant)) continue;
    Rect r = tileRect(i);
    double left = style_.window.x, right = style_.window.x + style_.window.w;
    // The least scroll that shows the whole tile.
    if (r.x + scroll_ < left) setScroll(left - r.x);
    if (r.x + r.w + scroll_ > right) setScroll(right - r.x - r.w);
    return;
  }
}

void TileList::setItems(std::vector<TileItem> items) {
  if (items == items_ && !tiles_.empty()) return;
  items_ = std::move(items);
  build();
}

void TileList::setMarked(std::optional<int> id) {
  // Kept even when no item has this id, so that build can mark the tile once such an item arrives.
  marked_ = id;
  for (size_t i = 0; i < marks_.size(); ++i) marks_[i]->setVisible(id && items_[i].id == *id);
}

void TileList::scrollToShow(int id) {
  auto it =
      std::find_if(items_.begin(), items_.end(), [id](const TileItem& i) { return i.id == id; });
  if (it == items_.end()) return;
  Rect r = tileRect(static_cast<size_t>(it - items_.begin()));
  // The mark stands a little outside its tile: half a gap each side keeps it in the window.
  double left = style_.window.x + style_.gap / 2,
         right = style_.window.x + style_.window.w - style_.gap / 2;
  if (r.x + scroll_ < left) setScroll(left - r.x);
  if (r.x + r.w + scroll_ > right) setScroll(right - r.x - r.w);
}

void TileList::build() {
  // The strip owns the tiles, so the plain pointers to them are dropped together with them.
  strip_->discardChildren();
  tiles_.clear();
  marks_.clear();
  // A shorter list may end before the old scroll. The thumbnails wait for loadVisible at the end,
  // when the tiles exist.
  scroll_ = std::min(scroll_, maxScroll());
  strip_->setX(scroll_);
  const double pad = style_.padding;
  for (size_t i = 0; i < items_.size(); ++i) {
    const TileItem item = items_[i];
    Rect r = tileRect(i);
    auto tile = std::make_unique<Node>(host());
    tile->setName("item" + std::to_string(item.id));
    tile->setRole(Role::Tile);
    tile->setLabel(item.label);
    tile->setFocusBox(Rect{0, 0, r.w, r.h});
    tile->setPosition(r.x, r.y);
    Rect box{0, 0, r.w, r.h};
    // Added before the face, so the face is drawn over its middle and a rim of 4 units is left
    // around the tile.
    Node* mark = tile->addChild(
        std::make_unique<Shape>(host(), roundedBox({-4, -4, r.w + 8, r.h + 8}, 12, style_.mark)));
    mark->setName("mark");
    mark->setVisible(marked_ && *marked_ == item.id);
    tile->addChild(std::make_unique<Shape>(host(), roundedBox(box, 8, style_.face)));
    PageGeometry thumb{
        {pad, pad, r.w - 2 * pad, style_.thumbHeight}, style_.pageWidth, style_.pageHeight};
    auto view = std::make_unique<PageView>(host(), thumb, style_.placeholderMovie);
    view->setName("thumb");
    tile->addChild(std::move(view));
    auto caption = std::make_unique<TextBlock>(host(), "", style_.caption, r.w, 0, false);
    setTextWithin(*caption, item.label, r.w - 2 * pad);
    caption->setName("caption");
    caption->setPosition(0, pad + style_.thumbHeight + pad / 2);
    tile->addChild(std::move(caption));
    // The item is captured by value, so the handler does not depend on items_, which setItems
    // replaces.
    tile->on(PointerEvent::Click, "tileClick", [this, item] {
      if (!dragged_ && click_) click_(item);
    });
    marks_.push_back(mark);
    tiles_.push_back(strip_->addChild(std::move(tile)));
  }
  loadVisible();
}

void TileList::loadVisible() {
  // One tile beyond each edge, so a short scroll finds its thumbnails ready.
  double margin = style_.tileWidth + style_.gap;
  Rect near{style_.window.x - margin, style_.window.y, style_.window.w + 2 * margin,
            style_.window.h};
  for (size_t i = 0; i < tiles_.size(); ++i) {
    Rect r = tileRect(i);
    r.x += scroll_;
    if (r.intersected(near).empty()) continue;
    auto* view = static_cast<PageView*>(tiles_[i]->child("thumb"));
    // A view that already shows a source is left alone, so scrolling back does not load it again.
    if (view->shownSource().empty()) view->show(items_[i].source, items_[i].label);
  }
}

}  // namespace stage
