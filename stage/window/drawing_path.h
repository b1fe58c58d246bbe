#pragma once
// How the window draws, chosen from what the machine has before any GL context is made: a
// software GL (Mesa's rasterizers count as "accelerated") costs far more to start and to run
// than Cairo drawing into the window's own surface.
#include <optional>
#include <string>
#include <string_view>

namespace stage {

enum class DrawingPath {
  Gpu,      // leaves as textures through an accelerated SDL renderer
  Software  // Cairo composing in memory, the changed parts copied to the window's surface
};

// The environment variable that picks a path whatever the machine has (for testing either).
inline constexpr const char* kDrawingPathVariable = "STAGE_DRAWING_PATH";

// "gpu" or "software", in any case; anything else asks for nothing.
std::optional<DrawingPath> parseDrawingPath(std::string_view value);
// Linux: whether `driFolder` holds a render node (renderD*), which every GPU driver makes.
bool hasRenderNode(const std::string& driFolder);
// Whether this machine has a GPU driver at all, by the cheapest sign its system gives.
bool machineHasGpu();
// A GL renderer string naming one of Mesa's software rasterizers.
bool namesSoftwareRasterizer(std::string_view glRenderer);

struct DrawingChoice {
  DrawingPath path;
  bool forced;  // by the variable: keep it even on a software GL
};
// The variable's choice if it makes one, else what the machine has.
DrawingChoice chooseDrawingPath();

}  // namespace stage
