#pragma once
// Sound whose device is opened later (after the first frame is on the screen): what is asked
// before then waits and starts as soon as the device is there.
#include <memory>
#include <string>
#include <vector>

#include "stage/audio/audio.h"

namespace stage {

class LateAudio : public Audio {
 public:
  // Nothing: the device could not be opened, and what waited is dropped.
  void attach(std::unique_ptr<Audio> device);
  bool attached() const { return attached_; }

  void play(const std::string& name) override;
  void stopAll() override;
  std::vector<std::string> playing() const override;

 private:
  std::unique_ptr<Audio> device_;
  bool attached_ = false;
  std::vector<std::string> waiting_;
};

}  // namespace stage
