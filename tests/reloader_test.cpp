// Saved files taken into a running movie: read again through the reader's checks, the tree made
// afresh where the pupil stands, a broken file refused under a banner until it is mended.
#include <gtest/gtest.h>

#include "stage/display/clip.h"
#include "stage/display/text_block.h"
#include "stage/driver/paths.h"
#include "stage/movie/memory_files.h"
#include "stage/player.h"
#include "stage/reload/read_log.h"
#include "stage/reload/reloader.h"

namespace {

using Outcome = stage::Reloader::Outcome;

// Stops on every frame, and counts how many of its kind are alive.
class Pager : public stage::Behaviour {
 public:
  // Static, so it counts across all trees in the process: a clip left behind by a reload would
  // still be in it.
  static inline int alive = 0;
  explicit Pager(stage::Clip& self) {
    ++alive;
    // Frame numbers start at 1. With a stop on every frame, a clip stays where stopAt() puts it
    // until a test moves it.
    for (int f = 1; f <= self.totalFrames(); ++f) self.setFrameAction(f, [&self] { self.stop(); });
  }
  ~Pager() override { --alive; }
};

// Inner is placed on Root's frames 2 and 3 only, and Title comes from the included part.xml, so
// either file can be broken by itself. The width varies just to make a save that resizes the
// stage.
std::string movie(int width = 800) {
  return R"(<movie width=")" + std::to_string(width) + R"(" height="600" fps="24" root="Root">
  <include file="part.xml"/>
  <clip name="Inner" frames="4" class="Pager">
    <place symbol="Title" name="title" x="10" y="20"/>
  </clip>
  <clip name="Root" frames="3" class="Pager">
    <place symbol="Inner" name="inner" frames="2-3"/>
  </clip>
</movie>)";
}

std::string part(const std::string& title) {
  return R"(<library>
  <text name="Title" width="300" font="Arial" size="20">)" +
         title + R"(</text>
</library>)";
}

class ReloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.put("m.movie", movie());
    files.put("part.xml", part("first"));
    registry.add<Pager>("Pager");
    auto s = player->open("m.movie");
    ASSERT_TRUE(s) << s.error().describe();
    // The pupil stands on the root's frame 2, the inner clip's frame 3.
    root().stopAt(2);
    // Root has to stand on frame 2 first: on frame 1 there is no inner clip for the path to find.
    clip("inner").stopAt(3);
  }
  // Looked up at each call and not kept, since a reload that is taken replaces the tree.
  stage::Clip& root() { return *dynamic_cast<stage::Clip*>(player->stage().root()); }
  stage::Clip& clip(const std::string& path) {
    return *dynamic_cast<stage::Clip*>(stage::findPath(root(), path));
  }
  std::string title() {
    auto* t = dynamic_cast<stage::TextBlock*>(stage::findPath(root(), "inner/title"));
    return t ? t->text() : "";
  }

  stage::MemoryFiles files;
  stage::ReadLog log{files};
  stage::BehaviourRegistry registry;
  stage::Player player_{log, registry, stage::Services{}};
  stage::Player* player = &player_;
  std::optional<stage::Reloader> reloader_;
  // emplace() runs here, once player_, log and registry exist; as reloader_ is declared after
  // them, it is also destroyed before them.
  stage::Reloader& reloader = reloader_.emplace(player_, log, registry);
};

TEST_F(ReloaderTest, AnEditedIncludeIsShownWhereThePupilStands) {
  files.put("part.xml", part("second"));
  EXPECT_EQ(reloader.takeIn({"part.xml"}), Outcome::Taken);
  EXPECT_EQ(title(), "second");
  EXPECT_EQ(root().currentFrame(), 2);
  EXPECT_EQ(clip("inner").currentFrame(), 3);
  EXPECT_FALSE(root().playing());
  EXPECT_EQ(player->stage().overlay(), nullptr);
}

TEST_F(ReloaderTest, ASaveOfAFileTheMovieNeverReadIsPassedOver) {
  stage::Node* before = player->stage().root();
  files.put("notes.txt", "an author's notes");
  // The second name differs from the movie's own by one character, so names have to match whole.
  EXPECT_EQ(reloader.takeIn({"notes.txt", "m.movie~"}), Outcome::Unused);
  EXPECT_EQ(player->stage().root(), before);
}

TEST_F(ReloaderTest, ABrokenFileKeepsTheLastGoodVersionUnderABannerUntilItIsMended) {
  stage::Node* before = player->stage().root();
  struct Broken {
    const char* what;
    std::string file, text;
    std::string faultFile;
    int line;  // 0: not looked at
    std::string message;
  };
  const std::vector<Broken> cases = {
      {"malformed XML", "part.xml", "<library>\n  <text name=\"Title\"\n</library>", "part.xml", 3,
       "malformed"},
      {"cut off mid-save", "part.xml", "<library>", "part.xml", 0, ""},
      {"the stage resized", "m.movie", movie(1024), "m.movie", 0, "size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files.put(c.file, c.text);
    EXPECT_EQ(reloader.takeIn({c.file}), Outcome::Refused);
    ASSERT_TRUE(reloader.fault());
    EXPECT_EQ(reloader.fault()->file, c.faultFile);
    if (c.line > 0) {
      EXPECT_EQ(reloader.fault()->line, c.line);
    }
    EXPECT_NE(reloader.fault()->message.find(c.message), std::string::npos)
        << reloader.fault()->message;
    EXPECT_EQ(player->stage().root(), before);
    EXPECT_EQ(title(), "first");
    ASSERT_NE(player->stage().overlay(), nullptr);
    EXPECT_TRUE(player->stage().overlay()->shownOnStage());

    files.put("m.movie", movie());
    files.put("part.xml", part("first"));
    EXPECT_EQ(reloader.takeIn({c.file}), Outcome::Taken);
    EXPECT_FALSE(reloader.fault());
    EXPECT_EQ(player->stage().overlay(), nullptr);
    // Mending made a new tree, so the next case has to compare with this root.
    before = player->stage().root();
  }
}

TEST_F(ReloaderTest, AHundredReloadsKeepNothingOfTheTreesBefore) {
  for (int i = 0; i < 100; ++i) {
    files.put("part.xml", part("take " + std::to_string(i)));
    ASSERT_EQ(reloader.takeIn({"part.xml"}), Outcome::Taken);
    // Ten refusals fall at 0, 10 and so on up to 90, each followed by a good save. The last turn,
    // 99, has none, so the loop ends on a version that was taken.
    if (i % 10 == 0) {
      files.put("part.xml", "<library>");
      ASSERT_EQ(reloader.takeIn({"part.xml"}), Outcome::Refused);
    }
  }
  EXPECT_EQ(title(), "take 99");
  EXPECT_EQ(Pager::alive, 2);  // the root and the inner clip shown; AddressSanitizer sees the rest
}

}  // namespace
