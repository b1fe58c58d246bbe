#include "textbook/book_main.h"

#include <algorithm>

#include "stage/display/button.h"
#include "stage/display/effect.h"
#include "stage/display/text_fit.h"
#include "stage/movie/instantiate.h"
#include "stage/platform/platform.h"
#include "stage/stage.h"
#include "textbook/page_transition.h"
#include "textbook/switch_setting.h"

namespace unit::textbook {

namespace {

// The drawing's bounds in the coordinates of `in`, an ancestor of it.
stage::Rect boundsWithin(const stage::Node& n, const stage::Node& in) {
  stage::Matrix m = in.stageMatrix().inverted() * n.stageMatrix();
  return m.map(stage::localBounds(n));
}

}  // namespace

BookMain::BookMain(stage::Clip& self) : self_(self) {
  self.setFrameAction(1, [this] { startUp(); });
}

std::vector<double> BookMain::place() const {
  if (!imageHolder_) return {};
  return {double(currentImageID_), imageHolder_->scaleY(), imageHolder_->x(), imageHolder_->y()};
}

void BookMain::returnTo(stage::Clip& self, const stage::Place& place) {
  Behaviour::returnTo(self, place);
  if (place.more.size() != 4 || imageDP_.empty() || !imageHolder_) return;
  // Shown without its transition: the pupil has not turned a page.
  currentImageID_ = std::clamp(int(place.more[0]), 0, int(imageDP_.size()) - 1);
  show(currentImageID_);
  imageHolder_->setScale(place.more[1]);
  imageHolder_->setPosition(place.more[2], place.more[3]);
}

void BookMain::startUp() {
  buildViewer();
  // 1. The settings, as the movie file gives them.
  if (auto on = self_.setting("transitionOn")) {
    std::optional<bool> value = readSwitch(*on);
    if (!value)
      self_.stage().platform().debugLine("transitionOn \"" +
                                         std::string(stage::utf8Prefix(*on, 64)) +
                                         "\" is not one of " + kSwitchWords + ": it stays on");
    transitionOn_ = value.value_or(true);
  }
  transitionType_ = self_.setting("transitionType").value_or("Fade");
  hardcodedXML_ = self_.setting("hardcodedXML").value_or("");
  // 2. The normal view.
  if (zoom_) zoom_->normalView();
  // 3.
  currentImageID_ = 0;
  imageDP_.clear();
  // 4.
  std::string fault = parsePageList(hardcodedXML_, imageList_);
  if (fault.empty()) {
    fl_parseImageXML(imageList_);
  } else {
    showListFault(fault);
  }
  // 5.
  attachHandlers();
}

void BookMain::buildViewer() {
  imageHolder_ = stage::findDescendant(self_, "imageHolder");
  pageArea_ = stage::findDescendant(self_, "pageArea");
  title_ = stage::findDescendantAs<stage::TextBlock>(self_, "title_txt");
  if (title_) {
    // Inside the pill drawn for it, clear of its round ends.
    stage::Node* pill = stage::findDescendant(self_, "titlePill");
    stage::Rect plate =
        pill ? boundsWithin(*pill, self_) : stage::Rect{0, 0, title_->boxWidth(), 0};
    titleWidth_ = std::max(0.0, plate.w - plate.h);
  }
  if (pageArea_) {
    if (stage::Node* view = stage::findDescendant(*pageArea_, "viewBox"))
      pageArea_->setClipRect(boundsWithin(*view, *pageArea_));
  }
  if (imageHolder_) {
    zoom_ = std::make_unique<PageZoom>(*imageHolder_);
    imageHolder_->setRole(stage::Role::Page);
    // The page goes where the layout draws its paper, else over whatever the holder draws.
    stage::Node* paper = stage::findDescendant(*imageHolder_, "pageBox");
    stage::Rect box =
        paper ? boundsWithin(*paper, *imageHolder_) : stage::localBounds(*imageHolder_);
    auto loader = std::make_unique<stage::PageView>(
        self_.stage(), stage::PageGeometry{box, kPageWidth, kPageHeight}, kPlaceholderMovie);
    loader->setName("imageLoader");
    imageLoader_ = static_cast<stage::PageView*>(imageHolder_->addChild(std::move(loader)));
    imageHolder_->setFocusBox(box);
    imageLoader_->onPageFailed(
        [this](const std::string& why) { self_.stage().platform().debugLine("page " + why); });
  }
  stage::Node* area = stage::findDescendant(self_, "tilesArea");
  auto* caption = stage::findDescendantAs<stage::TextBlock>(self_, "tileCaption");
  if (area && area->parent()) {
    stage::TileListStyle style;
    style.window = boundsWithin(*area, *area->parent());
    if (caption) {
      style.caption = caption->style();
      style.tileWidth = caption->boxWidth();  // a tile is as wide as its caption
    }
    style.thumbHeight = (style.tileWidth - 2 * style.padding) * kPageHeight / kPageWidth;
    style.gap = 16;
    style.pageWidth = kPageWidth;
    style.pageHeight = kPageHeight;
    style.mark = {232, 166, 52, 255};
    style.placeholderMovie = kPlaceholderMovie;
    auto tiles = std::make_unique<stage::TileList>(self_.stage(), style);
    tiles->setName("imageTiles");
    stage::Node* parent = area->parent();
    imageTiles_ = static_cast<stage::TileList*>(
        parent->insertChild(static_cast<size_t>(parent->indexOf(area) + 1), std::move(tiles)));
  }
}

void BookMain::attachHandlers() {
  if (imageTiles_) {
    imageTiles_->onItemClick([this](const stage::TileItem& item) { fl_tileClickHandler(item); });
  }
  auto arm = [this](const char* name, const char* action, stage::Handler h,
                    stage::PointerEvent on = stage::PointerEvent::Click) {
    if (auto* b = stage::findDescendantAs<stage::Button>(self_, name)) b->arm(action, h, on);
  };
  arm("next_btn", "fl_nextButtonClick", [this] { fl_nextButtonClick(); });
  arm("prev_btn", "fl_prevButtonClick", [this] { fl_prevButtonClick(); });
  if (zoom_) {
    arm("zoomin", "fl_MouseClickHandler", [this] { zoom_->zoomIn(); });
    imageHolder_->on(stage::PointerEvent::Press, "fl_MouseClickHandlermg",
                     [this] { zoom_->pickUp(); });
    imageHolder_->on(stage::PointerEvent::Release, "fl_MouseClickHandlern",
                     [this] { zoom_->putDown(); });
    // A release that lands off the page still puts it down.
    imageHolder_->on(stage::PointerEvent::ReleaseOutside, "fl_MouseClickHandlern",
                     [this] { zoom_->putDown(); });
    arm("zoomout2", "fl_MouseClickHandler_5", [this] { zoom_->zoomOut(); });
    arm(
        "normals", "fl_MouseClickHandlermr", [this] { zoom_->normalView(); },
        stage::PointerEvent::Press);
  }
  self_.onKey("bookKeys", [this](const std::string& key) { onKey(key); });
  self_.onGesture("bookGestures", [this](const stage::Gesture& g) { onGesture(g); });
}

void BookMain::showListFault(const std::string& fault) {
  self_.stage().platform().debugLine(fault);
  if (stage::Node* message = stage::findDescendant(self_, "listError")) message->setVisible(true);
  if (title_) title_->setText("");  // no page, so no caption: the layout's own text is a stand-in
}

void BookMain::show(int index) {
  const ImageItem& item = imageDP_[static_cast<size_t>(index)];
  if (zoom_) zoom_->letGo();  // a new page is not held by the hand that held the last
  if (imageLoader_) imageLoader_->show(item.source, item.label);
  if (imageHolder_) imageHolder_->setLabel(item.label);  // the page is known by its caption
  if (title_) stage::setTextWithin(*title_, item.label, titleWidth_);
  // The strip follows the page, whatever turned it, so the pupil never loses their place.
  if (imageTiles_) {
    imageTiles_->setMarked(item.imgID);
    imageTiles_->scrollToShow(item.imgID);
  }
}

void BookMain::fl_parseImageXML(const pugi::xml_document& list) {
  imageDP_ = itemsOf(list);
  if (imageTiles_) {
    std::vector<stage::TileItem> tiles;
    for (const ImageItem& i : imageDP_) tiles.push_back({i.label, i.source, i.imgID});
    imageTiles_->setItems(std::move(tiles));
  }
  show(currentImageID_);
}

void BookMain::fl_nextSlide() {
  if (imageDP_.empty()) return;  // a broken list has nothing to turn
  currentImageID_ += 1;
  if (currentImageID_ >= static_cast<int>(imageDP_.size())) currentImageID_ = 0;
  if (transitionOn_) fl_doTransition();
  show(currentImageID_);
}

void BookMain::fl_prevSlide() {
  if (imageDP_.empty()) return;
  currentImageID_ -= 1;
  if (currentImageID_ < 0) currentImageID_ = static_cast<int>(imageDP_.size()) - 1;
  if (transitionOn_) fl_doTransition();
  show(currentImageID_);
}

void BookMain::fl_tileClickHandler(const stage::TileItem& item) {
  currentImageID_ = item.id;
  if (imageTiles_) {
    imageTiles_->setItems(imageTiles_->items());
    imageTiles_->setMarked(item.id);
  }
  show(currentImageID_);
}

void BookMain::fl_doTransition() {
  if (imageHolder_) runTransition(*imageHolder_, transitionType_);
}

void BookMain::onKey(const std::string& key) {
  // The next page lies to the left.
  if (key == "Left" || key == "PageDown") fl_nextSlide();
  if (key == "Right" || key == "PageUp") fl_prevSlide();
  if (!zoom_) return;
  if (key == "+" || key == "=" || key == "Keypad +") zoom_->zoomIn();
  if (key == "-" || key == "Keypad -") zoom_->zoomOut();
  if (key == "0" || key == "Keypad 0") zoom_->normalView();
}

void BookMain::onGesture(const stage::Gesture& g) {
  if (!pageArea_ || !imageHolder_ || !zoom_) return;
  // Only gestures made over the page's viewing area; the tile strip scrolls under its own.
  if (pageArea_->clipsOut(g.start)) return;
  bool onPage = imageHolder_->hitsAt(g.start);
  switch (g.kind) {
    case stage::Gesture::SwipeRight:
    case stage::Gesture::SwipeLeft:
      if (g.fingers == 1 && onPage) return;  // one finger on the page drags it
      // A page turns the Arabic way: the finger moving left to right brings the next.
      if (g.kind == stage::Gesture::SwipeRight) {
        fl_nextSlide();
      } else {
        fl_prevSlide();
      }
      break;
    case stage::Gesture::PinchOut:
      zoom_->zoomIn();
      break;
    case stage::Gesture::PinchIn:
      zoom_->zoomOut();
      break;
    case stage::Gesture::DoubleTap:
      zoom_->normalView();
      break;
  }
}

}  // namespace unit::textbook
