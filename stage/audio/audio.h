#pragma once
// Sound playback: each play takes a free channel, over whatever plays.
#include <cstdint>
#include <string>
#include <vector>

namespace stage {

struct SoundEvent {
  double t = 0;       // ms on the stage clock
  std::string event;  // "play" or "stopAll"
  std::string sound;  // empty for stopAll
};

// The most recent events, and how many older ones were let go to keep it bounded.
struct SoundLog {
  std::vector<SoundEvent> events;
  uint64_t dropped = 0;
};

class Audio {
 public:
  virtual ~Audio() = default;
  virtual void play(const std::string& name) = 0;
  virtual void stopAll() = 0;
  // The instances still playing, by name (one entry per instance).
  virtual std::vector<std::string> playing() const = 0;
};

}  // namespace stage
