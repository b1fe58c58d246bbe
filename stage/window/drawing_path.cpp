/*
 * Decides between GPU and software drawing. A recognised value in the environment variable wins
 * and is marked as forced; otherwise machineHasGpu decides, which on Linux means looking for a
 * render node.
 */
#include "stage/window/drawing_path.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace stage {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<DrawingPath> parseDrawingPath(std::string_view value) {
  std::string v = lower(value);
  if (v == "gpu") return DrawingPath::Gpu;
  if (v == "software") return DrawingPath::Software;
  return std::nullopt;
}

bool hasRenderNode(const std::string& driFolder) {
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty loop and so false, not an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(driFolder, ec)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

bool namesSoftwareRasterizer(std::string_view glRenderer) {
  std::string r = lower(glRenderer);
  for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
    // The name may sit anywhere in the string, so "LLVMPIPE (256 bits)" matches once lowered.
    if (r.find(name) != std::string::npos) return true;
  }
  return false;
}

#if defined(__linux__) && !defined(__ANDROID__)
bool machineHasGpu() {
  return hasRenderNode("/dev/dri");
}
#elif !defined(_WIN32)
bool machineHasGpu() {
  return true;  // Android and macOS always have one
}
#endif

DrawingChoice chooseDrawingPath() {
  const char* asked = SDL_getenv(kDrawingPathVariable);
  // An unset variable, or a value such as "cpu", parses to nothing and falls through to the
  // machine check.
  if (auto path = parseDrawingPath(asked ? asked : "")) return {*path, true};
  return {machineHasGpu() ? DrawingPath::Gpu : DrawingPath::Software, false};
}

}  // namespace stage
