#pragma once
// A back-link item of the menu row: plays in, then arms its button to go back to an earlier
// entry. The movie says where and when: the frame labelled "armed" is where it arms and rests,
// the label on its first frame names the root's label it leads to, and the button it arms is
// its topmost one (anything drawn behind, a button included, stays unarmed).
#include <string>

#include "stage/display/clip.h"

namespace unit {

class BackLink : public stage::Behaviour {
 public:
  explicit BackLink(stage::Clip& self);

  static constexpr const char* kArmedLabel = "armed";

 private:
  void armAndRest();

  stage::Clip& self_;
  std::string target_;
};

}  // namespace unit
