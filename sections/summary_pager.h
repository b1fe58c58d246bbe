#pragma once
// The unit summary: eight pages, one per frame, turned by next and previous.
#include "stage/display/clip.h"

namespace unit::sections {

class SummaryPager : public stage::Behaviour {
 public:
  explicit SummaryPager(stage::Clip& self);

 private:
  void showPage();  // stops on the page and shows its lesson's heading
  void armNext();
  void armPrevious();
  void nextPage();
  void previousPage();

  stage::Clip& self_;
};

}  // namespace unit::sections
