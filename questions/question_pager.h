#pragma once
// The question pager: one item a page, the heading of the page's kind, next and previous.
#include "stage/display/clip.h"

namespace unit::questions {

class QuestionPager : public stage::Behaviour {
 public:
  explicit QuestionPager(stage::Clip& self);

 private:
  void showPage();  // every page stops and arms the two turns
  void nextPage();
  void previousPage();
  void setMarksInHeadingGaps();
  void showPageNumber(int page);

  stage::Clip& self_;
};

}  // namespace unit::questions
