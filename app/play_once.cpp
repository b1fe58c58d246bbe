/*
 * Puts a stop on the frame numbered totalFrames(), read at construction.
 */
#include "app/play_once.h"

namespace unit {

PlayOnce::PlayOnce(stage::Clip& self) {
  self.setFrameAction(self.totalFrames(), [&self] { self.stop(); });
}

}  // namespace unit
