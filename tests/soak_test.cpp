// A short soak: random pointer, touch and key input over every screen keeps every invariant; and
// a broken invariant is reported, with the commands that led to it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/program_command.h"
#include "tools/process.h"

namespace {

tools::Finished soak(const std::string& plan, std::vector<std::string> extra) {
  // In a cross build the driver runs through the emulator as well: the soak starts the launcher,
  // which is given the driver as its first argument.
  std::vector<std::string> driver = testing_support::programCommand(DRIVER_PATH);
  std::vector<std::string> args = {"--driver", driver[0], "--plan", plan, "--seed", "7"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back("--");
  args.insert(args.end(), driver.begin() + 1, driver.end());
  return tools::runToEnd({testing_support::programCommand(SOAK_PATH, args)});
}

TEST(Soak, RandomInputOverEveryScreenKeepsEveryInvariant) {
  tools::Finished r = soak(std::string(SOURCE_DIR) + "/tools/soak_screens.txt",
                           {"--events", "3000", "--visit", "250", "--report-every", "1000"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("soak: 3000 events, no fault"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("not reached"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("events 3000 rss_kb "), std::string::npos) << r.output;
}

TEST(Soak, ReportsARootRestingOutsideTheSectionsFrames) {
  std::string plan = ::testing::TempDir() + "soak-plan-" + std::to_string(getpid()) + ".txt";
  std::ofstream(plan) << "screen home 1\nrest 3 5\n";
  tools::Finished r = soak(plan, {"--events", "10"});
  std::remove(plan.c_str());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("FAULT after 10 events (seed 7): the root rests on frame "),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("not a section's frame"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("last commands:"), std::string::npos) << r.output;
}

}  // namespace
