#include "questions/question_pager.h"

#include <string>

#include "questions/text_range.h"
#include "stage/display/button.h"
#include "stage/movie/instantiate.h"

namespace unit::questions {

namespace {

constexpr const char* kNext = "button_22";
constexpr const char* kPrevious = "button_23";
constexpr const char* kHeading = "tfHeading1";
constexpr const char* kPageNumber = "pageNumber";
constexpr const char* kPageNumberForm = "pageNumberForm";
// The heading's gaps, in the order of its text, and the mark that stands in each.
constexpr const char* kGapMarks[] = {"headingTick", "headingCross"};
// A turn that has no page to go to is drawn faint, so the pupil sees it does nothing there.
constexpr double kSpentTurnAlpha = 0.35;

}  // namespace

QuestionPager::QuestionPager(stage::Clip& self) : self_(self) {
  for (int page = 1; page <= self.totalFrames(); ++page)
    self.setFrameAction(page, [this] { showPage(); });
}

void QuestionPager::showPage() {
  self_.stop();
  int page = self_.currentFrame();
  if (auto* next = stage::findDescendantAs<stage::Button>(self_, kNext)) {
    next->arm("nextPage", [this] { nextPage(); });
    next->setAlpha(page < self_.totalFrames() ? 1 : kSpentTurnAlpha);
    next->setEnabled(page < self_.totalFrames());
  }
  if (auto* previous = stage::findDescendantAs<stage::Button>(self_, kPrevious)) {
    previous->arm("previousPage", [this] { previousPage(); });
    previous->setAlpha(page > 1 ? 1 : kSpentTurnAlpha);
    previous->setEnabled(page > 1);
  }
  setMarksInHeadingGaps();
  showPageNumber(page);
}

// Nothing is scored: the number is the page's own, in the movie's wording.
void QuestionPager::showPageNumber(int page) {
  auto* form = stage::findDescendantAs<stage::TextBlock>(self_, kPageNumberForm);
  auto* number = stage::findDescendantAs<stage::TextBlock>(self_, kPageNumber);
  if (!form || !number) return;
  std::string text = form->text();
  auto fill = [&text](const std::string& slot, int value) {
    if (size_t at = text.find(slot); at != std::string::npos)
      text.replace(at, slot.size(), std::to_string(value));
  };
  fill("{page}", page);
  fill("{pages}", self_.totalFrames());
  number->setText(text);
}

void QuestionPager::nextPage() {
  self_.nextFrame();
}

void QuestionPager::previousPage() {
  self_.prevFrame();
}

void QuestionPager::setMarksInHeadingGaps() {
  auto* heading = stage::findDescendantAs<stage::TextBlock>(self_, kHeading);
  if (!heading) return;  // a multiple-choice page
  std::vector<ByteRange> gaps = spacesInParentheses(heading->text());
  for (size_t i = 0; i < gaps.size() && i < std::size(kGapMarks); ++i) {
    if (stage::Node* mark = stage::findDescendant(self_, kGapMarks[i]))
      centreOnRange(*mark, *heading, gaps[i]);
  }
}

}  // namespace unit::questions
