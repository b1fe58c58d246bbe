// Saves as editors make them, each taken once after its writing has finished: the settling of
// raw events on a made-up clock, then the real watchers on a real folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "stage/watch/change_settler.h"
#include "stage/watch/folder_watcher.h"

namespace {

using Names = std::vector<std::string>;

struct Event {
  double atMs;
  enum Kind { Writing, Written, Removed } kind;
  std::string name;
};

struct SettleCase {
  const char* what;
  std::vector<Event> events;
  // What take() gives at each of these times.
  std::vector<std::pair<double, Names>> takes;
};

TEST(ChangeSettler, TakesEachSaveOnceAfterItsWritingHasFinished) {
  const std::vector<SettleCase> cases = {
      {"written in place",
       {{0, Event::Writing, "a.xml"}, {5, Event::Written, "a.xml"}},
       {{40, {}}, {55, {"a.xml"}}, {500, {}}}},
      {"a new file renamed over the old: the old name once, the temporary left to pass",
       {{0, Event::Writing, "a.xml.tmp"},
        {2, Event::Written, "a.xml.tmp"},
        {3, Event::Removed, "a.xml.tmp"},
        {3, Event::Written, "a.xml"}},
       {{60, {"a.xml"}}, {500, {"a.xml.tmp"}}}},
      {"a burst of saves",
       {{0, Event::Written, "a.xml"},
        {20, Event::Written, "a.xml"},
        {40, Event::Written, "a.xml"},
        {60, Event::Written, "b.xml"}},
       {{80, {}}, {95, {"a.xml"}}, {115, {"b.xml"}}, {1000, {}}}},
      {"deleted and written again",
       {{0, Event::Removed, "a.xml"},
        {150, Event::Writing, "a.xml"},
        {160, Event::Written, "a.xml"}},
       {{100, {}}, {200, {}}, {215, {"a.xml"}}, {2000, {}}}},
      {"deleted for good, after the moment it is given to come back",
       {{0, Event::Removed, "a.xml"}},
       {{300, {}}, {400, {"a.xml"}}}},
      {"a writer that never says it has finished",
       {{0, Event::Writing, "a.xml"}},
       {{500, {}}, {1000, {"a.xml"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stage::ChangeSettler settler;
    size_t next = 0;
    for (const auto& [at, expected] : c.takes) {
      for (; next < c.events.size() && c.events[next].atMs <= at; ++next) {
        const Event& e = c.events[next];
        if (e.kind == Event::Writing) settler.writing(e.name, e.atMs);
        if (e.kind == Event::Written) settler.written(e.name, e.atMs);
        if (e.kind == Event::Removed) settler.removed(e.name, e.atMs);
      }
      EXPECT_EQ(settler.take(at), expected) << "at " << at << " ms";
    }
    EXPECT_FALSE(settler.untilNext(1e9).has_value());
  }
}

namespace fs = std::filesystem;

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

struct SaveStyle {
  const char* what;
  std::function<void(const fs::path& dir)> save;  // saves unit/a.xml
};

const std::vector<SaveStyle>& saveStyles() {
  static const std::vector<SaveStyle> styles = {
      {"in place", [](const fs::path& d) { writeFile(d / "unit/a.xml", "<edited/>"); }},
      {"renamed over",
       [](const fs::path& d) {
         writeFile(d / "unit/.a.xml.swp", "<edited/>");
         fs::rename(d / "unit/.a.xml.swp", d / "unit/a.xml");
       }},
      {"a burst",
       [](const fs::path& d) {
         for (int i = 0; i < 5; ++i) writeFile(d / "unit/a.xml", std::string(size_t(i + 1), 'x'));
       }},
      {"deleted and written again",
       [](const fs::path& d) {
         fs::remove(d / "unit/a.xml");
         usleep(100 * 1000);
         writeFile(d / "unit/a.xml", "<edited/>");
       }},
  };
  return styles;
}

class FolderWatcherTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "courseware-watch-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    fs::create_directories(dir_ / "unit");
    writeFile(dir_ / "unit/a.xml", "<first/>");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::unique_ptr<stage::FolderWatcher> watch() {
    if (!GetParam()) return stage::pollFolder(dir_.string(), 50);
    auto w = stage::watchFolder(dir_.string());
    EXPECT_TRUE(w) << w.error().describe();
    return w ? std::move(w.value()) : nullptr;
  }
  fs::path dir_;
};

TEST_P(FolderWatcherTest, EachSaveIsTakenOnceAndOnlyOnceItIsWritten) {
  auto watcher = watch();
  ASSERT_TRUE(watcher);
  EXPECT_EQ(watcher->saved(100), Names{});
  for (const auto& style : saveStyles()) {
    SCOPED_TRACE(style.what);
    style.save(dir_);
    Names all;
    // Everything it reports until the folder has been quiet a while, temporaries left aside.
    for (Names got; !(got = watcher->saved(1000)).empty();) {
      for (auto& n : got) {
        if (n == "unit/a.xml") all.push_back(n);
      }
    }
    EXPECT_EQ(all, Names{"unit/a.xml"});
  }
}

TEST_P(FolderWatcherTest, SeesFoldersMadeAfterItStarted) {
  auto watcher = watch();
  ASSERT_TRUE(watcher);
  fs::create_directories(dir_ / "u2all");
  usleep(100 * 1000);  // the watch on the new folder is set up as it is seen
  writeFile(dir_ / "u2all/1.movie", "<movie/>");
  Names all;
  for (Names got; !(got = watcher->saved(1000)).empty();)
    all.insert(all.end(), got.begin(), got.end());
  EXPECT_EQ(all, Names{"u2all/1.movie"});
}

INSTANTIATE_TEST_SUITE_P(Backends, FolderWatcherTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Platform" : "Poll"; });

}  // namespace
