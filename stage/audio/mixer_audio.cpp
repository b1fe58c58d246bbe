/*
 * Plays sounds through SDL_mixer's function table. open starts SDL audio and then the device, and
 * the destructor undoes both in reverse. play loads a sound on first use and keeps its chunk for
 * later plays, noting in channels_ which sound took which channel; playing reads those notes back.
 * Failures to load or play end up in problems_ as text.
 */
#include "stage/audio/mixer_audio.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "stage/audio/sound_files.h"

namespace stage {

namespace {

constexpr int kRate = 44100, kChannels = 16, kBufferFrames = 1024;

}  // namespace

Result<std::unique_ptr<MixerAudio>> MixerAudio::open(std::string appDir) {
  Result<const MixerLibrary*> mix = MixerLibrary::load();
  if (!mix) return mix.error();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return Error{"", 0, std::string("cannot start SDL audio: ") + SDL_GetError()};
  }
  if ((*mix)->openAudio(kRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    // Copied before SDL shuts down, since the library's error text is shared and may change.
    std::string why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Error{"", 0, "cannot open the audio device: " + why};
  }
  return std::unique_ptr<MixerAudio>(new MixerAudio(**mix, std::move(appDir)));
}

// channels_ gets as many entries as the mixer really allocated, so a channel number indexes it
// directly.
MixerAudio::MixerAudio(const MixerLibrary& mix, std::string appDir)
    : mix_(mix), appDir_(std::move(appDir)), channels_(mix.allocateChannels(kChannels)) {}

MixerAudio::~MixerAudio() {
  mix_.haltChannel(-1);  // no channel may still read a chunk once it is freed
  // Chunks are freed by hand here because members are destroyed only after this body, when the
  // mixer is already closed.
  chunks_.clear();
  mix_.closeAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Status MixerAudio::load(const std::string& name) {
  if (chunks_.contains(name)) return ok();
  const std::string path = soundPath(appDir_, name);
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) return Error{path, 0, SDL_GetError()};
  // The 1 hands the file over: the mixer closes it, even when loading fails.
  Mix_Chunk* chunk = mix_.loadWav(file, 1);
  if (!chunk) return Error{path, 0, Mix_GetError()};
  chunks_.emplace(name, std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk, {mix_.freeChunk}));
  return ok();
}

void MixerAudio::play(const std::string& name) {
  if (auto loaded = load(name); !loaded) {
    problems_.push_back(loaded.error().describe());
    return;
  }
  // First free channel, no repeats, no time limit.
  const int channel = mix_.playChannel(-1, chunks_.at(name).get(), 0, -1);
  if (channel < 0 || channel >= int(channels_.size())) {
    problems_.push_back(name + ": " + Mix_GetError());
    return;
  }
  channels_[channel] = {name, ++plays_};
}

void MixerAudio::stopAll() {
  mix_.haltChannel(-1);
}

std::vector<std::string> MixerAudio::playing() const {
  std::vector<const ChannelUse*> busy;
  for (size_t c = 0; c < channels_.size(); ++c) {
    if (mix_.playing(int(c))) busy.push_back(&channels_[c]);
  }
  // Channels are reused, so the play count, not the channel number, gives the age.
  std::ranges::sort(busy, {}, &ChannelUse::started);
  std::vector<std::string> names;
  for (const ChannelUse* use : busy) names.push_back(use->sound);
  return names;
}

}  // namespace stage
