/*
 * Stops the clip on its last frame, whatever its length.
 */
#include "sections/instructions_screen.h"

namespace unit::sections {

InstructionsScreen::InstructionsScreen(stage::Clip& self) {
  self.setFrameAction(self.totalFrames(), [&self] { self.stop(); });
}

}  // namespace unit::sections
