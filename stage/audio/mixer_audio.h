#pragma once
// Real sound through SDL_mixer. SDL_mixer has one device per process, so make one of these at most.
#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stage/audio/audio.h"
#include "stage/audio/mixer_library.h"
#include "stage/core/result.h"

namespace stage {

class MixerAudio : public Audio {
 public:
  // Opens the default output device; an error when there is none (the caller may go silent).
  static Result<std::unique_ptr<MixerAudio>> open(std::string appDir);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // Reads <appDir>/sounds/<name>.wav unless it is read already; play() does this on first use, so
  // calling it is only needed to find a missing file early.
  Status load(const std::string& name);

  // A sound that cannot be loaded, or finds every channel taken, plays nothing and is added to
  // problems().
  void play(const std::string& name) override;
  void stopAll() override;
  std::vector<std::string> playing() const override;  // oldest first

  const std::vector<std::string>& problems() const { return problems_; }

 private:
  struct ChunkDeleter {
    void (*freeChunk)(Mix_Chunk*);
    void operator()(Mix_Chunk* c) const { freeChunk(c); }
  };
  struct ChannelUse {
    std::string sound;
    uint64_t started = 0;  // order of the play that took the channel
  };

  MixerAudio(const MixerLibrary& mix, std::string appDir);

  const MixerLibrary& mix_;
  std::string appDir_;
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
  std::vector<ChannelUse> channels_;
  uint64_t plays_ = 0;
  std::vector<std::string> problems_;
};

}  // namespace stage
