/*
 * Joins the application's name to the base folder the platform gives, and returns no path when the
 * platform or the environment gives no base.
 */
#include "stage/platform/user_cache_folder.h"

#include <cstdlib>

#if defined(_WIN32)
#include <shlobj.h>
#elif defined(__ANDROID__) || defined(__APPLE__)
#include <SDL.h>
#endif

namespace stage {

std::optional<std::filesystem::path> userCacheFolder(const std::string& name) {
#if defined(_WIN32)
  PWSTR local = nullptr;
  std::optional<std::filesystem::path> folder;
  if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local) == S_OK)
    folder = std::filesystem::path(local) / name / "cache";
  // Freed on failure too, as the shell call requires; `folder` already has its own copy of the
  // text.
  CoTaskMemFree(local);
  return folder;
#elif defined(__ANDROID__) || defined(__APPLE__)
  char* pref = SDL_GetPrefPath("", name.c_str());
  if (!pref) return std::nullopt;
  std::filesystem::path folder = std::filesystem::path(pref) / "cache";
  SDL_free(pref);
  return folder;
#else
  // A relative value is passed over, as the XDG rules ask: "cache" here falls through to `HOME`.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg) / name;
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return std::filesystem::path(home) / ".cache" / name;
  return std::nullopt;
#endif
}

}  // namespace stage
