#pragma once
// A strip of tiles, one per item, running right to left (the first item at the right end): each
// tile shows its item's page file drawn to the tile's size, with the item's caption below.
// Scrolled by wheel, drag and the Home and End keys; a click on a tile reports its item. A
// thumbnail is loaded only once its tile comes near the visible window.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stage/core/color.h"
#include "stage/display/node.h"
#include "stage/display/page_view.h"
#include "stage/display/text_block.h"

namespace stage {

struct TileItem {
  std::string label, source;
  int id = 0;
  bool operator==(const TileItem&) const = default;
};

struct TileListStyle {
  Rect window;  // the visible strip, local units
  double tileWidth = 120, thumbHeight = 160, captionHeight = 30, gap = 14, padding = 6;
  double pageWidth = 600, pageHeight = 850;  // the page files' own size
  TextStyle caption;
  Color backdrop{0, 0, 0, 0}, face{255, 255, 255, 255}, mark{255, 200, 60, 255};
  std::string placeholderMovie;
};

class TileList : public Node {
 public:
  static constexpr double kDragSlop = 8;  // units a press may move and still be a click

  TileList(NodeHost& host, TileListStyle style);

  // The same items in the same order keep their tiles and loaded thumbnails.
  void setItems(std::vector<TileItem> items);
  const std::vector<TileItem>& items() const { return items_; }
  void setMarked(std::optional<int> id);
  std::optional<int> marked() const { return marked_; }
  // Scrolls as little as needed for the item's whole tile to show; an unknown id does nothing.
  void scrollToShow(int id);
  void onItemClick(std::function<void(const TileItem&)> handler) { click_ = std::move(handler); }

  bool revealsChildren() const override { return true; }
  void reveal(const Node& descendant) override;  // scrolls its tile into the window

  double scroll() const { return scroll_; }
  double maxScroll() const;
  void setScroll(double s);

 private:
  void build();
  void loadVisible();
  Rect tileRect(size_t index) const;  // in the strip's units
  Point local(Point stagePoint) const;

  TileListStyle style_;
  std::vector<TileItem> items_;
  Node* strip_ = nullptr;
  std::vector<Node*> tiles_;
  std::vector<Node*> marks_;
  std::optional<int> marked_;
  std::function<void(const TileItem&)> click_;
  double scroll_ = 0, pressX_ = 0, pressScroll_ = 0;
  bool dragged_ = false;
};

}  // namespace stage
