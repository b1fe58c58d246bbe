/*
 * Opens files under one folder by relative name. Reading, mapping and checking all start with
 * pathOf(), which returns the path to open or the reason for refusing it. read() and check() then
 * use SDL_RWops, while map() hands a regular file to mapFile() and anything else to the base
 * class, which comes back through read(). Errors carry the relative name, not the full path.
 */
#include "stage/core/app_folder.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "stage/core/mapped_file.h"

namespace stage {

namespace fs = std::filesystem;

// An empty dir stays empty, since adding a slash would turn it into the root of the file system.
AppFolder::AppFolder(std::string dir) : dir_(std::move(dir)) {
  if (!dir_.empty() && dir_.back() != '/' && dir_.back() != '\\') dir_ += '/';
}

std::string AppFolder::executableDir() {
  char* base = SDL_GetBasePath();
  std::string dir = base ? base : "./";
  SDL_free(base);
  return dir;
}

// Refused before opening: a folder or device would not read as a file, a FIFO would block, and a
// link must not lead out of the folder. A name the file system does not know is left to SDL, which
// also finds an Android package's assets.
Result<std::string> AppFolder::pathOf(const std::string& relativeName) const {
  // This looks at the text of the name alone, so links need the comparison of resolved paths
  // below.
  if (!isSafeRelativeName(relativeName))
    return Error{relativeName, 0, "refused: not a name inside the application's folder"};
  std::string path = dir_ + relativeName;
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return path;
  if (fs::is_directory(st)) return Error{relativeName, 0, "is a folder, not a file"};
  if (!fs::is_regular_file(st)) return Error{relativeName, 0, "is not a regular file"};
  fs::path real = fs::canonical(path, ec);
  if (ec) return Error{relativeName, 0, "cannot be read: " + ec.message()};
  // An empty path cannot be resolved, so the working folder is named as "." here.
  fs::path base = fs::canonical(dir_.empty() ? "." : dir_, ec);
  if (ec) return Error{relativeName, 0, "cannot be read: " + ec.message()};
  // Both sides are canonical, so a link shows up as its target. With base /app, a link to /etc/x
  // gives ../etc/x and is refused, while one to /app/sounds/x gives sounds/x and passes.
  auto rel = real.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..")
    return Error{relativeName, 0, "refused: a link leads out of the application's folder"};
  return path;
}

Result<std::string> AppFolder::read(const std::string& relativeName) const {
  return read(relativeName, kFolderFileBytes);
}

Result<std::string> AppFolder::read(const std::string& relativeName, size_t maxBytes) const {
  // A caller can lower the limit but not raise it above kFolderFileBytes.
  maxBytes = std::min(maxBytes, kFolderFileBytes);
  auto path = pathOf(relativeName);
  if (!path) return path.error();
  SDL_RWops* rw = SDL_RWFromFile(path->c_str(), "rb");
  if (!rw) return Error{relativeName, 0, std::string("cannot be read: ") + SDL_GetError()};
  Sint64 size = SDL_RWsize(rw);
  if (size > static_cast<Sint64>(maxBytes)) {
    SDL_RWclose(rw);
    return tooLarge(relativeName, maxBytes);
  }
  std::string bytes;
  // A negative size means SDL cannot tell the length: nothing is read and the test after closing
  // returns an error. A size of 0 gives an empty string, which is a success.
  if (size > 0) bytes.resize(static_cast<size_t>(size));
  size_t got = size > 0 ? SDL_RWread(rw, bytes.data(), 1, bytes.size()) : 0;
  SDL_RWclose(rw);
  if (size < 0 || got != bytes.size()) return Error{relativeName, 0, "cannot be read in full"};
  return bytes;
}

Result<SharedBytes> AppFolder::map(const std::string& relativeName, size_t maxBytes) const {
  maxBytes = std::min(maxBytes, kFolderFileBytes);
  auto path = pathOf(relativeName);
  if (!path) return path.error();
  // With ec passed, a lookup that fails yields false instead of throwing, and so takes the SDL
  // route.
  std::error_code ec;
  // Not on the file system (an Android package's assets): SDL reads it.
  if (!fs::is_regular_file(*path, ec)) return Files::map(relativeName, maxBytes);
  return mapFile(*path, relativeName, maxBytes);
}

Status AppFolder::check(const std::string& relativeName) const {
  auto path = pathOf(relativeName);
  if (!path) return path.error();
  // Opening is the whole test, so no bytes are read and the size limit plays no part.
  SDL_RWops* rw = SDL_RWFromFile(path->c_str(), "rb");
  if (!rw) return Error{relativeName, 0, std::string("cannot be read: ") + SDL_GetError()};
  SDL_RWclose(rw);
  return ok();
}

}  // namespace stage
