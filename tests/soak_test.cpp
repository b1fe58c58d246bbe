// A short soak: random pointer, touch and key input over every screen keeps every invariant; and
// a broken invariant is reported, with the commands that led to it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct SoakRun {
  int status;
  std::string output;
};

SoakRun soak(const std::string& plan, const std::string& extra) {
  std::string cmd = std::string(SOAK_PATH) + " --driver " + DRIVER_PATH + " --plan " + plan +
                    " --seed 7 " + extra + " 2>&1";
  SoakRun r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  r.status = pclose(p);
  return r;
}

TEST(Soak, RandomInputOverEveryScreenKeepsEveryInvariant) {
  SoakRun r = soak(std::string(SOURCE_DIR) + "/tools/soak_screens.txt",
                   "--events 3000 --visit 250 --report-every 1000");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("soak: 3000 events, no fault"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("not reached"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("events 3000 rss_kb "), std::string::npos) << r.output;
}

TEST(Soak, ReportsARootRestingOutsideTheSectionsFrames) {
  std::string plan = ::testing::TempDir() + "soak-plan-" + std::to_string(getpid()) + ".txt";
  std::ofstream(plan) << "screen home 1\nrest 3 5\n";
  SoakRun r = soak(plan, "--events 10");
  std::remove(plan.c_str());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("FAULT after 10 events (seed 7): the root rests on frame "),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("not a section's frame"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("last commands:"), std::string::npos) << r.output;
}

}  // namespace
