/*
 * Holds the names played before attach, then plays them on the device in the order asked; stopAll
 * forgets them too.
 */
#include "stage/audio/late_audio.h"

namespace stage {

void LateAudio::attach(std::unique_ptr<Audio> device) {
  device_ = std::move(device);
  // Set for a null device too, so later plays are dropped, not queued.
  attached_ = true;
  if (device_) {
    for (const std::string& name : waiting_) device_->play(name);
  }
  waiting_.clear();
}

void LateAudio::play(const std::string& name) {
  if (device_) {
    device_->play(name);
  } else if (!attached_) {
    waiting_.push_back(name);
  }
}

void LateAudio::stopAll() {
  waiting_.clear();
  if (device_) device_->stopAll();
}

std::vector<std::string> LateAudio::playing() const {
  return device_ ? device_->playing() : waiting_;
}

}  // namespace stage
