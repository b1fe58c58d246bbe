#include "stage/audio/mixer_library.h"

#include <SDL_loadso.h>

#include <mutex>
#include <string>

namespace stage {

namespace {

#if defined(_WIN32)
constexpr const char* kFile = "SDL2_mixer.dll";
#elif defined(__APPLE__)
constexpr const char* kFile = "libSDL2_mixer-2.0.0.dylib";
#elif defined(__ANDROID__)
constexpr const char* kFile = "libSDL2_mixer.so";
#else
constexpr const char* kFile = "libSDL2_mixer-2.0.so.0";
#endif

template <class F>
bool find(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  return out != nullptr;
}

Result<MixerLibrary> loadOnce() {
  void* library = SDL_LoadObject(kFile);
  if (!library) return Error{kFile, 0, std::string("cannot be loaded: ") + SDL_GetError()};
  MixerLibrary m{};
  bool all =
      find(library, "Mix_OpenAudio", m.openAudio) &&
      find(library, "Mix_CloseAudio", m.closeAudio) &&
      find(library, "Mix_AllocateChannels", m.allocateChannels) &&
      find(library, "Mix_LoadWAV_RW", m.loadWav) && find(library, "Mix_FreeChunk", m.freeChunk) &&
      find(library, "Mix_PlayChannelTimed", m.playChannel) &&
      find(library, "Mix_HaltChannel", m.haltChannel) && find(library, "Mix_Playing", m.playing);
  if (!all) {
    std::string why = SDL_GetError();
    SDL_UnloadObject(library);
    return Error{kFile, 0, "is not the SDL_mixer this was built for: " + why};
  }
  return m;  // the library stays loaded: chunks and the device live on it
}

}  // namespace

Result<const MixerLibrary*> MixerLibrary::load() {
  static std::once_flag once;
  static Result<MixerLibrary> loaded = Error{"", 0, ""};
  std::call_once(once, [] { loaded = loadOnce(); });
  if (!loaded) return loaded.error();
  return &*loaded;
}

}  // namespace stage
