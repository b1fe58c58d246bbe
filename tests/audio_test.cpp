/*
 * Checks two sound back ends that take the same requests, one against a hand-moved clock and one
 * against real mixed samples. The recording tests set the time, send plays and stops, then compare
 * the log, the sounds still running and the reported problems, with no waiting. The mixer test
 * points SDL at a file before the device opens, plays and stops in real time, and reads the
 * samples only after the device has closed. Both take their sounds from the folder DIST_DIR names.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "stage/audio/mixer_audio.h"
#include "stage/audio/recording_audio.h"

namespace stage {
namespace {

using Names = std::vector<std::string>;

class RecordingAudioTest : public ::testing::Test {
 protected:
  double now = 0;
  // The clock reads the fixture's field on each call, so assigning to now moves the time, in
  // milliseconds. The field is declared first and so has its value before the audio object is
  // built.
  RecordingAudio audio{[this] { return now; }, DIST_DIR};
};

TEST_F(RecordingAudioTest, LogsEveryRequestAtTheClockTime) {
  audio.play("true1");
  now = 120;
  audio.play("wrong");
  now = 250;
  audio.stopAll();
  const auto& log = audio.log();
  ASSERT_EQ(log.size(), 3u);
  const std::vector<SoundEvent> expected = {
      {0, "play", "true1"}, {120, "play", "wrong"}, {250, "stopAll", ""}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log[i].t, expected[i].t) << i;
    EXPECT_EQ(log[i].event, expected[i].event) << i;
    EXPECT_EQ(log[i].sound, expected[i].sound) << i;
  }
  // The buzz started at 120 is only 130 ms old here, well short of its length, so it is the stop
  // that empties the list.
  EXPECT_TRUE(audio.playing().empty());
  EXPECT_TRUE(audio.problems().empty());
}

TEST_F(RecordingAudioTest, KeepsTheLastThousandEventsAndCountsTheRest) {
  for (int i = 0; i < 1500; ++i) {
    now = i;
    audio.play("true1");
  }
  audio.stopAll();
  ASSERT_EQ(audio.log().size(), RecordingAudio::kLogEvents);
  // 1500 plays and one stop make 1501 events. The newest 1000 stay, so those at times 0 to 500 are
  // dropped and the oldest left is at 501.
  EXPECT_EQ(audio.dropped(), 501u);
  EXPECT_EQ(audio.log().front().t, 501);
  EXPECT_EQ(audio.log().back().event, "stopAll");
}

// The sounds as made: a chime of about 0.6 s, a buzz of about 0.5 s.
TEST_F(RecordingAudioTest, ASoundPlaysForTheLengthOfItsFile) {
  struct Case {
    const char* sound;
    double stillPlayingAt, endedBy;
  };
  // Each pair brackets the sound's end: the chime must still play at 560 ms and be over by 640.
  for (const Case& c : {Case{"true1", 560, 640}, Case{"wrong", 470, 540}}) {
    now += 10000;  // well past the previous case
    audio.play(c.sound);
    now += c.stillPlayingAt;
    EXPECT_EQ(audio.playing(), Names{c.sound}) << c.sound;
    now += c.endedBy - c.stillPlayingAt;
    EXPECT_TRUE(audio.playing().empty()) << c.sound;
  }
}

TEST_F(RecordingAudioTest, PlaysOverlapOldestFirstUntilStopAll) {
  audio.play("wrong");
  now = 100;
  audio.play("wrong");
  audio.play("true1");
  EXPECT_EQ(audio.playing(), (Names{"wrong", "wrong", "true1"}));
  now = 520;  // the first buzz is over
  // The second buzz and the chime began at 100, so both are 420 ms in and still running.
  EXPECT_EQ(audio.playing(), (Names{"wrong", "true1"}));
  audio.stopAll();
  EXPECT_TRUE(audio.playing().empty());
  audio.play("wrong");
  EXPECT_EQ(audio.playing(), Names{"wrong"});
}

TEST_F(RecordingAudioTest, AMissingSoundIsLoggedAndReportedButPlaysNothing) {
  audio.play("no_such_sound");
  audio.play("no_such_sound");
  EXPECT_EQ(audio.log().size(), 2u);
  EXPECT_TRUE(audio.playing().empty());
  // Both requests are logged, but the same missing file is reported once.
  ASSERT_EQ(audio.problems().size(), 1u);
  EXPECT_NE(audio.problems()[0].find("sounds/no_such_sound.wav"), std::string::npos)
      << audio.problems()[0];
}

// SDL's disk driver writes the mixed output as raw samples in the device's format, at the pace a
// sound card would take them.
class MixerAudioOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads these variables when audio starts, so they must be set before the mixer is opened.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove(output);
  }

  std::vector<int16_t> samples() const {
    std::ifstream in(output, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
  }

  const std::filesystem::path output = std::filesystem::temp_directory_path() /
                                       ("mixer_audio_test_" + std::to_string(getpid()) + ".raw");
};

TEST_F(MixerAudioOnDisk, PlaysAChunkAndFallsSilentOnStopAll) {
  size_t stoppedAtBytes = 0;
  {
    auto audio = MixerAudio::open(DIST_DIR);
    ASSERT_TRUE(audio) << audio.error().describe();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    // samples() reads the file as native 16-bit integers, which holds only for this format.
    ASSERT_EQ(format, AUDIO_S16SYS);

    audio.value()->play("true1");
    EXPECT_EQ(audio.value()->playing(), Names{"true1"});
    SDL_Delay(200);
    // Measured before the stop, so sound is expected up to here and the silence is looked for only
    // later.
    stoppedAtBytes = std::filesystem::file_size(output);
    audio.value()->stopAll();
    EXPECT_TRUE(audio.value()->playing().empty());
    SDL_Delay(300);
    EXPECT_TRUE(audio.value()->problems().empty());
  }  // closing the device flushes the file

  const std::vector<int16_t> all = samples();
  // What was written but still buffered at the stop, and a device buffer mixed before it.
  const size_t settled = (stoppedAtBytes + 6 * 1024 * 4) / 2;
  // Keeps the iterators below within the samples, and leaves over 4096 of them after the margin so
  // that the silence check cannot pass on an empty range.
  ASSERT_GT(all.size(), settled + 4 * 1024) << "the device wrote too little after the stop";
  const auto loud = [](int16_t s) { return s != 0; };
  EXPECT_TRUE(std::any_of(all.begin(), all.begin() + settled, loud));
  EXPECT_TRUE(std::none_of(all.begin() + settled, all.end(), loud));
}

}  // namespace
}  // namespace stage
