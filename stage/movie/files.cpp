#include "stage/movie/files.h"

#include <SDL.h>

#include "stage/display/loader.h"

namespace stage {

AppFolder::AppFolder(std::string dir) : dir_(std::move(dir)) {
  // An empty folder stays empty: a slash added to it would turn "a.xml" into "/a.xml", at the
  // root.
  if (!dir_.empty() && dir_.back() != '/' && dir_.back() != '\\') dir_ += '/';
}

std::string AppFolder::executableDir() {
  char* base = SDL_GetBasePath();
  std::string dir = base ? base : "./";
  // SDL allocates the string, so SDL must free it.
  SDL_free(base);
  return dir;
}

Result<std::string> AppFolder::read(const std::string& relativeName) const {
  if (!isSafeRelativeName(relativeName))
    return Error{relativeName, 0, "refused: not a name inside the application's folder"};
  std::string path = dir_ + relativeName;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return Error{relativeName, 0, std::string("cannot be read: ") + SDL_GetError()};
  std::string bytes;
  Sint64 size = SDL_RWsize(rw);
  if (size > 0) bytes.resize(static_cast<size_t>(size));
  size_t got = size > 0 ? SDL_RWread(rw, bytes.data(), 1, bytes.size()) : 0;
  SDL_RWclose(rw);
  // A negative size means that SDL could not tell it. An empty file passes, with 0 bytes read of
  // 0.
  if (size < 0 || got != bytes.size()) return Error{relativeName, 0, "cannot be read in full"};
  return bytes;
}

bool AppFolder::exists(const std::string& relativeName) const {
  if (!isSafeRelativeName(relativeName)) return false;
  SDL_RWops* rw = SDL_RWFromFile((dir_ + relativeName).c_str(), "rb");
  if (rw) SDL_RWclose(rw);
  return rw != nullptr;
}

}  // namespace stage
