// The authors' checker: the real unit passes; a text running out of its box, or a broken file,
// is reported and fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/driver_session.h"
#include "tests/program_command.h"

namespace {

struct CheckRun {
  int status;
  std::string output;
};

CheckRun check(const std::string& appDir) {
  std::string cmd =
      testing_support::programShellCommand(CHECK_PATH, {"--app-dir", appDir}) + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  CheckRun r{-1, ""};
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  r.status = pclose(p);
  return r;
}

TEST(MovieCheck, TheUnitFitsEveryTextInItsBox) {
  CheckRun r = check(DIST_DIR);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(" 0 running out of their box"), std::string::npos) << r.output;
}

TEST(MovieCheck, ReportsATextRunningOutOfItsBoxOnTheFrameItShows) {
  testing_support::AppDirCopy app{
      {{"unit.movie", R"(<movie width="800" height="600" fps="24" root="Root">
<clip name="Root" frames="2">
<text name="ok" width="400" font="Simplified Arabic" size="20">.نص قصير</text>
<text name="long" frames="2" width="60" font="Simplified Arabic" size="20">.هذه جملة أطول من صندوقها بكثير</text>
</clip>
</movie>)"}}};
  CheckRun r = check(app.dir());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("Root frame 2: text"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("in a box of 60"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("frame 1:"), std::string::npos) << r.output;
}

TEST(MovieCheck, ReportsABrokenFileWithItsLine) {
  testing_support::AppDirCopy app{
      {{"unit.movie",
        "<movie width=\"800\" height=\"600\" fps=\"24\" root=\"Root\">\n"
        "<clip name=\"Root\"><place symbol=\"Gone\"/></clip>\n</movie>"}}};
  CheckRun r = check(app.dir());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("unit.movie:2: symbol \"Gone\" does not exist"), std::string::npos)
      << r.output;
}

}  // namespace
