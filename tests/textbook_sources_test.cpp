// The committed textbook pages are what tools/textbook writes from its sources: an edit of
// pages.txt or a figure must come with the pages written again, and a page edited by hand is
// caught before the script would undo it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/file_text.h"
#include "tests/program_command.h"
#include "tools/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::fileText;

TEST(TextbookSources, TheCommittedPagesAreWhatTheScriptWrites) {
  if (testing_support::programCommand("driver").size() > 1)
    GTEST_SKIP() << "the script measures with the built driver, which runs here only emulated";
  fs::path out = fs::temp_directory_path() / ("courseware-pages-" + std::to_string(getpid()));
  fs::create_directories(out);
  tools::Finished made =
      tools::runToEnd({{"python3", std::string(SOURCE_DIR) + "/tools/textbook/make_pages.py",
                        "--dist", DIST_DIR, "--out", out.string()}});
  ASSERT_EQ(made.status, 0) << made.output;
  fs::path committed = fs::path(SOURCE_DIR) / "assets" / "u2all";
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(committed)) {
    if (entry.path().extension() != ".movie") continue;
    ++pages;
    fs::path written = out / entry.path().filename();
    EXPECT_TRUE(fs::exists(written)) << entry.path().filename() << " is not written by the script";
    EXPECT_TRUE(fileText(written) == fileText(entry.path()))
        << entry.path().filename() << " differs from what tools/textbook/make_pages.py writes";
  }
  EXPECT_EQ(pages, 31);
  size_t writtenPages = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++writtenPages;
  EXPECT_EQ(writtenPages, size_t(pages)) << "the script writes pages that are not committed";
  fs::remove_all(out);
}

}  // namespace
