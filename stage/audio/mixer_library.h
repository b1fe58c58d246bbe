#pragma once
// SDL_mixer, loaded when sound is first opened rather than with the executable: the codec
// libraries it is linked with (MIDI synthesis, trackers, Vorbis, Opus, MP3, and what they need)
// cost about 5 ms of every start that the first frame does not need. A static build links it
// (stage/core/runtime_library.h).
#include <SDL_mixer.h>

#include "stage/core/result.h"

namespace stage {

struct MixerLibrary {
  int (*openAudio)(int frequency, Uint16 format, int channels, int chunkSize);
  void (*closeAudio)();
  int (*allocateChannels)(int count);
  Mix_Chunk* (*loadWav)(SDL_RWops* source, int freeSource);
  void (*freeChunk)(Mix_Chunk* chunk);
  int (*playChannel)(int channel, Mix_Chunk* chunk, int loops, int ticks);
  int (*haltChannel)(int channel);
  int (*playing)(int channel);

  // Loaded once and kept for the process; an error names the library that is missing.
  static Result<const MixerLibrary*> load();
};

}  // namespace stage
