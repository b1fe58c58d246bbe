// Sound asked for before the device is open (the first frames) waits for it, unless stopped.
#include <gtest/gtest.h>

#include "stage/audio/late_audio.h"

namespace {

using Names = std::vector<std::string>;

// Stands in for a real output device and writes each call into a log the test owns. The log is
// held by reference because the device itself is handed over to LateAudio, so it must outlive that
// object; both tests declare it first.
class Device : public stage::Audio {
 public:
  explicit Device(Names& log) : log_(log) {}
  void play(const std::string& name) override { log_.push_back(name), playing_.push_back(name); }
  void stopAll() override { log_.push_back("stopAll"), playing_.clear(); }
  Names playing() const override { return playing_; }

 private:
  Names& log_;
  Names playing_;
};

TEST(LateAudio, WhatWasAskedBeforeTheDevicePlaysWhenItOpens) {
  Names log;
  stage::LateAudio audio;
  audio.play("intro");
  audio.play("click");
  EXPECT_EQ(audio.playing(), (Names{"intro", "click"}));
  EXPECT_TRUE(log.empty());
  audio.attach(std::make_unique<Device>(log));
  // Attaching replays the held names in the order they were asked for.
  EXPECT_EQ(log, (Names{"intro", "click"}));
  audio.play("true1");
  audio.stopAll();
  EXPECT_EQ(log, (Names{"intro", "click", "true1", "stopAll"}));
  EXPECT_TRUE(audio.playing().empty());
}

TEST(LateAudio, StoppedOrWithoutADeviceNothingPlays) {
  Names log;
  stage::LateAudio stopped;
  stopped.play("intro");
  stopped.stopAll();
  EXPECT_TRUE(stopped.playing().empty());
  stopped.attach(std::make_unique<Device>(log));
  // The log must lack "stopAll" too: the earlier stop is not passed on to a device that opens
  // later.
  EXPECT_EQ(log, (Names{})) << "a stopped sound started later";

  stage::LateAudio silent;
  silent.play("intro");
  silent.attach(nullptr);  // no device could be opened
  silent.play("click");
  silent.stopAll();
  EXPECT_TRUE(silent.playing().empty());
}

}  // namespace
