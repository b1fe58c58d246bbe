/*
 * Fills a table of SDL_mixer function pointers the first time it is asked for and gives later
 * callers that same table. load() goes through loadOnce, which runs open() a single time, and
 * open() resolves the slots through a RuntimeLibrary.
 */
#include "stage/audio/mixer_library.h"

#include "stage/core/runtime_library.h"

namespace stage {

namespace {

constexpr const char* kFile = libraryFile({.windows = "SDL2_mixer.dll",
                                           .apple = "libSDL2_mixer-2.0.0.dylib",
                                           .android = "libSDL2_mixer.so",
                                           .gnuLinux = "libSDL2_mixer-2.0.so.0"});

Result<MixerLibrary> open() {
  RuntimeLibrary library(kFile);
  MixerLibrary m{};
  STAGE_RUNTIME_FUNCTION(library, m.openAudio, Mix_OpenAudio);
  STAGE_RUNTIME_FUNCTION(library, m.closeAudio, Mix_CloseAudio);
  STAGE_RUNTIME_FUNCTION(library, m.allocateChannels, Mix_AllocateChannels);
  STAGE_RUNTIME_FUNCTION(library, m.loadWav, Mix_LoadWAV_RW);
  STAGE_RUNTIME_FUNCTION(library, m.freeChunk, Mix_FreeChunk);
  STAGE_RUNTIME_FUNCTION(library, m.playChannel, Mix_PlayChannelTimed);
  STAGE_RUNTIME_FUNCTION(library, m.haltChannel, Mix_HaltChannel);
  STAGE_RUNTIME_FUNCTION(library, m.playing, Mix_Playing);
  // The first failed lookup turns the later ones into no-ops, so one check here covers the whole
  // table and a partly filled one never gets out.
  return library.finish(m);
}

}  // namespace

Result<const MixerLibrary*> MixerLibrary::load() {
  // A failure is kept as well: later calls return the same error without trying to load again.
  return loadOnce<MixerLibrary>([] { return open(); });
}

}  // namespace stage
