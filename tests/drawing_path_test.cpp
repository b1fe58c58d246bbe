// Which way the window draws: from the environment's choice, else from what the machine has,
// without making a GL context to find out.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "stage/window/drawing_path.h"

namespace {

namespace fs = std::filesystem;
using stage::DrawingPath;

TEST(DrawingPath, TheEnvironmentNamesAPathInAnyCaseOrNothing) {
  struct Case {
    const char* value;
    std::optional<DrawingPath> path;
  };
  const Case cases[] = {{"gpu", DrawingPath::Gpu},
                        {"GPU", DrawingPath::Gpu},
                        {"software", DrawingPath::Software},
                        {"Software", DrawingPath::Software},
                        {"", std::nullopt},
                        {"opengl", std::nullopt},
                        {"software ", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(stage::parseDrawingPath(c.value), c.path) << c.value;
}

TEST(DrawingPath, MesasSoftwareRasterizersAreKnownByTheirGlRendererName) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                        {"softpipe", true},
                        {"Software Rasterizer (swrast)", true},
                        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},
                        {"", false}};
  for (const Case& c : cases)
    EXPECT_EQ(stage::namesSoftwareRasterizer(c.renderer), c.software) << c.renderer;
}

TEST(DrawingPath, AGpuOnLinuxIsARenderNodeNotJustACard) {
  fs::path dri = fs::temp_directory_path() / ("dri-" + std::to_string(::getpid()));
  fs::create_directories(dri);
  EXPECT_FALSE(stage::hasRenderNode(dri.string())) << "empty";
  std::ofstream(dri / "card0").put('\n');  // a display controller alone, as virtual machines have
  EXPECT_FALSE(stage::hasRenderNode(dri.string()));
  std::ofstream(dri / "renderD128").put('\n');
  EXPECT_TRUE(stage::hasRenderNode(dri.string()));
  fs::remove_all(dri);
  EXPECT_FALSE(stage::hasRenderNode(dri.string())) << "no such folder";
}

TEST(DrawingPath, TheEnvironmentOverridesWhatTheMachineHas) {
  for (auto [value, path] :
       {std::pair{"gpu", DrawingPath::Gpu}, std::pair{"software", DrawingPath::Software}}) {
    ASSERT_EQ(setenv(stage::kDrawingPathVariable, value, 1), 0);
    stage::DrawingChoice choice = stage::chooseDrawingPath();
    EXPECT_EQ(choice.path, path) << value;
    EXPECT_TRUE(choice.forced) << value;
  }
  unsetenv(stage::kDrawingPathVariable);
  stage::DrawingChoice choice = stage::chooseDrawingPath();
  EXPECT_FALSE(choice.forced);
  EXPECT_EQ(choice.path, stage::machineHasGpu() ? DrawingPath::Gpu : DrawingPath::Software);
}

}  // namespace
