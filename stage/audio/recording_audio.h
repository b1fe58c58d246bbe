#pragma once
// Sound without a sound card, for the headless driver and tests: every request is logged against
// the stage clock, and a sound counts as playing for as long as its file lasts.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "stage/audio/audio.h"

namespace stage {

class RecordingAudio : public Audio {
 public:
  using Clock = std::function<double()>;  // ms

  // Sounds are read from <appDir>/sounds/<name>.wav.
  RecordingAudio(Clock clock, std::string appDir);

  // A sound whose file cannot be read is still logged, as the behaviour did ask for it, but plays
  // nothing; what went wrong is added to problems() once per name.
  void play(const std::string& name) override;
  void stopAll() override;
  std::vector<std::string> playing() const override;  // oldest first

  // The last kLogEvents events: a long run's memory stays flat.
  static constexpr size_t kLogEvents = 1000;
  const std::deque<SoundEvent>& log() const { return log_; }
  uint64_t dropped() const { return dropped_; }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  struct Instance {
    std::string name;
    double endMs;
  };

  std::optional<double> lengthMs(const std::string& name);
  void record(SoundEvent e);

  Clock clock_;
  std::string appDir_;
  std::map<std::string, std::optional<double>> lengths_;  // empty: the file could not be read
  std::vector<Instance> instances_;
  std::deque<SoundEvent> log_;
  uint64_t dropped_ = 0;
  std::vector<std::string> problems_;
};

}  // namespace stage
