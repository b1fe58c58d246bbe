// Snapshots of a small movie through the real driver, against stored references: every kind of
// leaf, Arabic shaping, a turned, scaled and half-transparent child, and a button's states.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/driver_session.h"
#include "tests/file_text.h"
#include "tests/render_images.h"

namespace {

using testing_support::AppDirCopy;
using testing_support::DriverSession;
using testing_support::fixtureText;

struct SnapshotCase {
  const char* reference;
  std::vector<std::string> before;  // driver commands run first
};

void PrintTo(const SnapshotCase& c, std::ostream* os) {
  *os << c.reference;
}

class RenderSnapshot : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(RenderSnapshot, MatchesReference) {
  AppDirCopy app({{"scene.movie", fixtureText("render/scene.movie")},
                  {"flag.png", fixtureText("render/flag.png")}});
  DriverSession driver({"--app-dir", app.dir(), "--movie", "scene.movie"});
  ASSERT_TRUE(driver.started());
  for (auto& command : GetParam().before) {
    ASSERT_TRUE(driver.send(command).value("ok", false)) << command;
  }
  std::string file = app.dir() + "/" + GetParam().reference + ".png";
  auto answer = driver.send("snapshot " + file);
  ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
  EXPECT_EQ(testing_support::mismatchWithReference(file, GetParam().reference), "");
}

INSTANTIATE_TEST_SUITE_P(
    Scene, RenderSnapshot,
    ::testing::Values(SnapshotCase{"scene", {}},
                      // Hovering shows the over drawing alone; the hit drawing stays hidden.
                      SnapshotCase{"scene_over", {"move 540 340"}}),
    [](const auto& info) { return std::string(info.param.reference); });

// The question screens as a pupil leaves them after answering: what was pressed shows, and the
// answer stands in its blank against the words around it.
class UnitSnapshot : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(UnitSnapshot, MatchesReference) {
  DriverSession driver;
  ASSERT_TRUE(driver.started());
  std::vector<std::string> commands = {"click button_2", "advance 60"};
  commands.insert(commands.end(), GetParam().before.begin(), GetParam().before.end());
  commands.push_back("move 640 5");  // the pointer off every control, so no hover shows
  for (auto& command : commands) {
    ASSERT_TRUE(driver.send(command).value("ok", false)) << command;
  }
  char dir[] = "/tmp/courseware-snap-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string file = std::string(dir) + "/" + GetParam().reference + ".png";
  ASSERT_TRUE(driver.send("snapshot " + file).value("ok", false));
  EXPECT_EQ(testing_support::mismatchWithReference(file, GetParam().reference), "");
  std::filesystem::remove_all(dir);
}

std::vector<std::string> turns(int n) {
  return std::vector<std::string>(n, "click questions/button_22");
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Questions, UnitSnapshot,
    ::testing::Values(SnapshotCase{"tf_answered", {"click questions/t1/widget/bterr"}},
                      SnapshotCase{"mc_answered", joined(turns(21), {"click questions/*/q1a"})},
                      SnapshotCase{"mc_revealed", joined(turns(22), {"click questions/*/q1b",
                                                                     "click questions/*/q1c"})},
                      // The per cent item: the answer against its sign.
                      SnapshotCase{"mc_percent", joined(turns(37), {"click questions/*/q1a"})}),
    [](const auto& info) { return std::string(info.param.reference); });

// A band drawn over a rounded frame used to poke out of its corners.
TEST(RenderSnapshotFile, AClippingFigureKeepsTheRestOfItsShapeInside) {
  AppDirCopy app(std::vector<std::pair<std::string, std::string>>{
      {"clip.movie", R"(<movie width="100" height="100" fps="24" root="Root">
<clip name="Root"><shape>
<rect x="0" y="0" w="100" h="100" fill="#ffffff"/>
<rect x="0" y="0" w="100" h="100" r="40" fill="#0000ff" clip="true"/>
<rect x="0" y="0" w="100" h="30" fill="#ff0000"/>
</shape></clip>
</movie>)"}});
  DriverSession driver({"--app-dir", app.dir(), "--movie", "clip.movie"});
  std::string file = app.dir() + "/clip.png";
  ASSERT_TRUE(driver.send("snapshot " + file).value("ok", false));
  auto image = testing_support::readPng(file);
  ASSERT_TRUE(image.has_value());
  auto at = [&](int x, int y) {  // in stage units, whatever the snapshot's density
    return image->at(x * image->width / 100, y * image->height / 100) & 0xffffff;
  };
  EXPECT_EQ(at(1, 1), 0xffffffu) << "the band shows outside the frame's corner";
  EXPECT_EQ(at(50, 10), 0xff0000u);
  EXPECT_EQ(at(50, 60), 0x0000ffu);
}

TEST(RenderSnapshotFile, UnwritablePathIsAnErrorNamingIt) {
  AppDirCopy app({{"scene.movie", fixtureText("render/scene.movie")},
                  {"flag.png", fixtureText("render/flag.png")}});
  DriverSession driver({"--app-dir", app.dir(), "--movie", "scene.movie"});
  auto answer = driver.send("snapshot /nonexistent-folder/x.png");
  EXPECT_FALSE(answer.value("ok", true));
  EXPECT_NE(answer.dump().find("/nonexistent-folder/x.png"), std::string::npos) << answer.dump();
}

}  // namespace
