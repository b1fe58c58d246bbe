// The committed textbook pages are what tools/textbook writes from its sources: an edit of
// pages.txt or a figure must come with the pages written again, and a page edited by hand is
// caught before the script would undo it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/file_text.h"
#include "tests/program_command.h"
#include "tools/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::fileText;

// The process id in the name keeps test processes that run side by side apart. A directory that
// already exists is taken as it is, not emptied, so each test removes its own at the end.
fs::path scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

// The caller's options follow the fixed --dist, and the status and output come back unjudged,
// since some tests here expect the script to fail.
tools::Finished makePages(std::vector<std::string> options) {
  std::vector<std::string> argv{
      "python3", std::string(SOURCE_DIR) + "/tools/textbook/make_pages.py", "--dist", DIST_DIR};
  argv.insert(argv.end(), options.begin(), options.end());
  return tools::runToEnd({argv});
}

TEST(TextbookSources, TheCommittedPagesAreWhatTheScriptWrites) {
  if (testing_support::programCommand("driver").size() > 1)
    GTEST_SKIP() << "the script measures with the built driver, which runs here only emulated";
  fs::path out = scratch("courseware-pages");
  tools::Finished made = makePages({"--out", out.string()});
  ASSERT_EQ(made.status, 0) << made.output;
  fs::path committed = fs::path(SOURCE_DIR) / "assets" / "u2all";
  int pages = 0;
  // The comparison runs both ways: this loop finds committed pages that the script omits or writes
  // differently, and the count after it finds pages that only the script writes.
  for (const auto& entry : fs::directory_iterator(committed)) {
    if (entry.path().extension() != ".movie") continue;
    ++pages;
    fs::path written = out / entry.path().filename();
    EXPECT_TRUE(fs::exists(written)) << entry.path().filename() << " is not written by the script";
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, so that a mismatch names the page instead of
    // printing two whole files.
    EXPECT_TRUE(fileText(written) == fileText(entry.path()))
        << entry.path().filename() << " differs from what tools/textbook/make_pages.py writes";
  }
  EXPECT_EQ(pages, 31);
  size_t writtenPages = 0;
  // Counts each entry whatever its extension, so a stray file beside the 31 pages fails the test
  // too.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++writtenPages;
  EXPECT_EQ(writtenPages, size_t(pages)) << "the script writes pages that are not committed";
  fs::remove_all(out);
}

// A source the script cannot read is refused with its line, and nothing is written.
TEST(TextbookSources, ABrokenSourceIsRefusedWithItsLine) {
  struct Case {
    const char* source;
    const char* said;
  };
  const Case cases[] = {
      {"; a note\n@< egypt | caption\n", "pages.txt:2: text before the first page"},
      {"== intro 1\n# T\n@< egypt | c\nbeside\n",
       "pages.txt:3: this figure set beside text "
       "has no @> before the end of the file"},
      {"== intro 1\n@< egypt | c\nbeside\n== 1 1\n",
       "pages.txt:2: this figure set beside text "
       "has no @> before the next page"},
  };
  fs::path dir = scratch("courseware-bad-pages");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the script reads it. Each case overwrites the source of the one before.
    std::ofstream(dir / "pages.txt") << c.source;
    tools::Finished made =
        makePages({"--pages", (dir / "pages.txt").string(), "--out", (dir / "out").string()});
    EXPECT_NE(made.status, 0);
    EXPECT_NE(made.output.find(c.said), std::string::npos) << made.output;
    // The test never makes this directory itself, so its presence would mean the script had begun
    // to write.
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
  fs::remove_all(dir);
}

// The author's report lists every page that runs over, and fails without writing any page.
TEST(TextbookSources, AReportOfAPageThatRunsOverFailsAndWritesNothing) {
  if (testing_support::programCommand("driver").size() > 1)
    GTEST_SKIP() << "the script measures with the built driver, which runs here only emulated";
  std::string source = fileText(fs::path(SOURCE_DIR) / "tools" / "textbook" / "pages.txt");
  // Finds the second heading that follows a newline; text inserted there lands at the end of the
  // page before it. With no heading at all, npos + 1 wraps to 0, the outer search gives npos again
  // and the assertion stops the test.
  size_t second = source.find("\n== ", source.find("\n== ") + 1);
  ASSERT_NE(second, std::string::npos);
  std::string overflow = "\n";
  for (int i = 0; i < 30; ++i) overflow += "فقرة طويلة تملأ الصفحة حتى تتجاوز أسفلها.\n\n";
  source.insert(second, overflow);
  fs::path dir = scratch("courseware-long-pages");
  std::ofstream(dir / "pages.txt") << source;
  tools::Finished made = makePages(
      {"--report", "--pages", (dir / "pages.txt").string(), "--out", (dir / "out").string()});
  EXPECT_NE(made.status, 0);
  EXPECT_NE(made.output.find("page intro: content runs"), std::string::npos) << made.output;
  // The count is 1 because only the lengthened page may run over; this relies on the other pages
  // of the real source fitting.
  EXPECT_NE(made.output.find("pages that run over: 1; none written"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "out"));
  fs::remove_all(dir);
}

}  // namespace
