#pragma once
// The textbook's screen: the page shown in its holder, its caption, the tile strip, next and
// previous with wrap-around, zoom and drag, and the effect of each page turn.
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "stage/display/clip.h"
#include "stage/display/page_view.h"
#include "stage/display/text_block.h"
#include "stage/display/tile_list.h"
#include "textbook/page_list.h"
#include "textbook/page_zoom.h"

namespace unit::textbook {

class BookMain : public stage::Behaviour {
 public:
  explicit BookMain(stage::Clip& self);
  // The page shown, the holder's scale and where it stands: what the pupil zoomed and dragged.
  std::vector<double> place() const override;
  void returnTo(stage::Clip& self, const stage::Place& place) override;

  static constexpr const char* kPlaceholderMovie = "book/missing_page.movie";
  static constexpr double kPageWidth = 600, kPageHeight = 850;  // a page file's stage

 private:
  void startUp();
  void buildViewer();
  void attachHandlers();
  void showListFault(const std::string& fault);
  void show(int index);

  void fl_parseImageXML(const pugi::xml_document& list);
  void fl_nextSlide();
  void fl_prevSlide();
  void fl_nextButtonClick() { fl_nextSlide(); }
  void fl_prevButtonClick() { fl_prevSlide(); }
  void fl_tileClickHandler(const stage::TileItem& item);
  void fl_doTransition();
  void onKey(const std::string& key);
  void onGesture(const stage::Gesture& g);

  stage::Clip& self_;
  bool transitionOn_ = true;
  std::string transitionType_ = "Fade";
  std::string hardcodedXML_;
  int currentImageID_ = 0;
  pugi::xml_document imageList_;
  std::vector<ImageItem> imageDP_;

  stage::Node* imageHolder_ = nullptr;
  stage::Node* pageArea_ = nullptr;
  stage::PageView* imageLoader_ = nullptr;
  stage::TileList* imageTiles_ = nullptr;
  stage::TextBlock* title_ = nullptr;
  double titleWidth_ = 0;  // the widest a caption may show
  std::unique_ptr<PageZoom> zoom_;
};

}  // namespace unit::textbook
