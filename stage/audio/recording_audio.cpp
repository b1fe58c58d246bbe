/*
 * Keeps a list of sounds with the clock time at which each ends, instead of producing output.
 * play() logs the request, drops the instances already over and adds one if lengthMs() can give a
 * length; playing() compares the end times with the clock again.
 */
#include "stage/audio/recording_audio.h"

#include <utility>

#include "stage/audio/sound_files.h"

namespace stage {

RecordingAudio::RecordingAudio(Clock clock, std::string appDir)
    : clock_(std::move(clock)), appDir_(std::move(appDir)) {}

void RecordingAudio::play(const std::string& name) {
  const double now = clock_();
  record({now, "play", name});
  // An end time equal to now counts as over, as in playing(): a 500 ms sound started at 1000 is
  // gone at 1500.
  std::erase_if(instances_, [now](const Instance& i) { return i.endMs <= now; });
  if (auto length = lengthMs(name)) instances_.push_back({name, now + *length});
}

void RecordingAudio::stopAll() {
  record({clock_(), "stopAll", ""});
  instances_.clear();
}

void RecordingAudio::record(SoundEvent e) {
  log_.push_back(std::move(e));
  if (log_.size() > kLogEvents) {
    log_.pop_front();
    ++dropped_;
  }
}

std::vector<std::string> RecordingAudio::playing() const {
  const double now = clock_();
  std::vector<std::string> names;
  for (const Instance& i : instances_) {
    if (i.endMs > now) names.push_back(i.name);
  }
  return names;
}

std::optional<double> RecordingAudio::lengthMs(const std::string& name) {
  if (auto known = lengths_.find(name); known != lengths_.end()) return known->second;
  auto length = wavLengthMs(soundPath(appDir_, name));
  if (!length) problems_.push_back(length.error().describe());
  // A failure is cached too, as an empty optional, so the next call returns before it reaches the
  // file or problems_.
  return lengths_[name] = length ? std::optional(length.value()) : std::nullopt;
}

}  // namespace stage
