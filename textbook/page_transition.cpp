#include "textbook/page_transition.h"

#include <cmath>

#include "stage/display/effect.h"
#include "stage/platform/platform.h"
#include "stage/stage.h"

namespace unit::textbook {

void runTransition(stage::Node& holder, const std::string& type) {
  stage::Stage& st = holder.stage();
  std::optional<stage::EffectKind> kind = stage::effectNamed(type);
  if (type == "Random") {
    // Halves go up, so the two ends of the table come half as often as the rest.
    int k = static_cast<int>(std::floor(st.random().next() * 9 + 0.5)) + 1;
    kind = static_cast<stage::EffectKind>(k - 1);
  }
  if (!kind) {
    st.platform().debugLine(kUnknownEffect);
    return;
  }
  stage::startEffect(holder, *kind, kEffectMs);
}

}  // namespace unit::textbook
