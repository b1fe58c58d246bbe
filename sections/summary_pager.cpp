#include "sections/summary_pager.h"

#include "stage/audio/audio.h"
#include "stage/display/button.h"
#include "stage/display/text_block.h"
#include "stage/movie/instantiate.h"
#include "stage/stage.h"

namespace unit::sections {

SummaryPager::SummaryPager(stage::Clip& self) : self_(self) {
  self.setFrameAction(1, [this] {
    showPage();
    armNext();
  });
  self.setFrameAction(2, [this] {
    showPage();
    armPrevious();
  });
  for (int page : {3, 4, 5, 7, 8}) self.setFrameAction(page, [this] { showPage(); });
  // Page 6 arms next again; the same action name keeps one action per press.
  self.setFrameAction(6, [this] {
    showPage();
    armNext();
  });
}

void SummaryPager::showPage() {
  self_.stop();
  // The last page has no next: the keyboard passes the button by.
  if (auto* next = stage::findDescendantAs<stage::Button>(self_, "button_22"))
    next->setEnabled(self_.currentFrame() < self_.totalFrames());
  // The heading is one block for all pages; each lesson's pages carry its text, hidden.
  auto* heading = stage::findDescendantAs<stage::TextBlock>(self_, "textField_21");
  auto* source = stage::findDescendantAs<stage::TextBlock>(self_, "lessonHeading");
  if (heading && source) heading->setText(source->text());
}

void SummaryPager::armNext() {
  if (auto* b = stage::findDescendantAs<stage::Button>(self_, "button_22"))
    b->arm("nextPage", [this] { nextPage(); });
}

void SummaryPager::armPrevious() {
  if (auto* b = stage::findDescendantAs<stage::Button>(self_, "button_23"))
    b->arm("previousPage", [this] { previousPage(); });
}

void SummaryPager::nextPage() {
  self_.stage().audio().stopAll();
  self_.nextFrame();
}

void SummaryPager::previousPage() {
  self_.stage().audio().stopAll();
  self_.prevFrame();
}

}  // namespace unit::sections
