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
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return Error{"", 0, std::string("cannot start SDL audio: ") + SDL_GetError()};
  }
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    std::string why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Error{"", 0, "cannot open the audio device: " + why};
  }
  return std::unique_ptr<MixerAudio>(new MixerAudio(std::move(appDir)));
}

MixerAudio::MixerAudio(std::string appDir)
    : appDir_(std::move(appDir)), channels_(Mix_AllocateChannels(kChannels)) {}

MixerAudio::~MixerAudio() {
  Mix_HaltChannel(-1);  // no channel may still read a chunk once it is freed
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Status MixerAudio::load(const std::string& name) {
  if (chunks_.contains(name)) return ok();
  const std::string path = soundPath(appDir_, name);
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) return Error{path, 0, SDL_GetError()};
  Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);
  if (!chunk) return Error{path, 0, Mix_GetError()};
  chunks_[name].reset(chunk);
  return ok();
}

void MixerAudio::play(const std::string& name) {
  if (auto loaded = load(name); !loaded) {
    problems_.push_back(loaded.error().describe());
    return;
  }
  const int channel = Mix_PlayChannel(-1, chunks_[name].get(), 0);
  if (channel < 0 || channel >= int(channels_.size())) {
    problems_.push_back(name + ": " + Mix_GetError());
    return;
  }
  channels_[channel] = {name, ++plays_};
}

void MixerAudio::stopAll() {
  Mix_HaltChannel(-1);
}

std::vector<std::string> MixerAudio::playing() const {
  std::vector<const ChannelUse*> busy;
  for (size_t c = 0; c < channels_.size(); ++c) {
    if (Mix_Playing(int(c))) busy.push_back(&channels_[c]);
  }
  std::ranges::sort(busy, {}, &ChannelUse::started);
  std::vector<std::string> names;
  for (const ChannelUse* use : busy) names.push_back(use->sound);
  return names;
}

}  // namespace stage
