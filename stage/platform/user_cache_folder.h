#pragma once
// The folder where this user's copies of downloaded files are kept between runs: on Windows the
// local (never roaming) application data, elsewhere the XDG cache folder.
#include <filesystem>
#include <optional>
#include <string>

namespace stage {

// `name` is the application's own folder in it; none when the system names no such place.
std::optional<std::filesystem::path> userCacheFolder(const std::string& name);

}  // namespace stage
