/*
 * Builds the path of a named sound, and works out how long a WAV file lasts by having SDL load it
 * and dividing its sample bytes by the byte rate.
 */
#include "stage/audio/sound_files.h"

#include <SDL.h>

namespace stage {

std::string soundPath(const std::string& appDir, const std::string& name) {
  std::string dir = appDir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "sounds/" + name + ".wav";
}

Result<double> wavLengthMs(const std::string& path) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) return Error{path, 0, SDL_GetError()};
  SDL_AudioSpec spec;
  Uint8* samples = nullptr;
  Uint32 bytes = 0;
  // The 1 makes SDL close the file whether or not the load succeeds, so it must not be closed
  // here.
  if (!SDL_LoadWAV_RW(file, 1, &spec, &samples, &bytes)) return Error{path, 0, SDL_GetError()};
  SDL_FreeWAV(samples);
  // 16-bit stereo has 4-byte frames, so 176400 bytes at 44100 Hz are 44100 frames, or 1000 ms.
  const double frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8.0 * spec.channels;
  if (frameBytes <= 0 || spec.freq <= 0) return Error{path, 0, "the WAV format has no samples"};
  return bytes / frameBytes / spec.freq * 1000.0;
}

}  // namespace stage
