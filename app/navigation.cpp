#include "app/navigation.h"

#include "stage/audio/audio.h"
#include "stage/stage.h"

namespace unit {

stage::Clip& rootScreen(stage::Node& any) {
  // The unit movie's root is the stage root; a clip of a loaded movie never moves it.
  return static_cast<stage::Clip&>(*any.stage().root());
}

void sectionMove(stage::Node& from, const std::string& label) {
  stage::Clip& root = rootScreen(from);
  from.stage().audio().stopAll();
  root.playFrom(label);
  from.stage().input().focus().startScreen();
}

}  // namespace unit
