// What a movie may read or map: only regular files inside the application's folder, named by
// relative names that never leave it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "stage/core/app_folder.h"
#include "stage/display/loader.h"
#include "stage/movie/movie_reader.h"

namespace {

// The folder itself: only regular files inside it are read, whatever the name or a link says.
TEST(AppFolder, RefusesWhatIsNotARegularFileInsideTheFolder) {
  namespace fs = std::filesystem;
  // The process id in the name gives each test process its own tree, so runs side by side do not
  // disturb each other.
  fs::path root = fs::temp_directory_path() / ("courseware-folder-" + std::to_string(getpid()));
  fs::path app = root / "app";
  fs::create_directories(app / "unit");
  // Lies one level above the application's folder and holds well-formed XML, so a refusal must
  // come from where the file is and not from what it contains.
  std::ofstream(root / "secret.xml") << "<library><clip name=\"S\"/></library>";
  // With this link "ext/secret.xml" has no ".." in it and still resolves outside the folder:
  // checking the name alone would let it through.
  fs::create_directory_symlink(root, app / "ext");
  // Opening a pipe that has no writer blocks a plain read, so code that opened it that way before
  // checking its type would hang here.
  ASSERT_EQ(mkfifo((app / "pipe.xml").c_str(), 0600), 0);
  { std::ofstream big(app / "big.xml"); }
  // One byte over the limit: 32 * 1,048,576 + 1 = 33,554,433.
  fs::resize_file(app / "big.xml", (32u << 20) + 1);  // sparse: nothing is written
  stage::AppFolder folder(app.string());
  stage::BehaviourRegistry registry;
  const std::pair<std::string, std::string> cases[] = {
      {"unit", "is a folder, not a file"},
      {"pipe.xml", "is not a regular file"},
      {"ext/secret.xml", "a link leads out of the application's folder"},
      {"big.xml", "is larger than 32 MB"},
  };
  for (auto& [name, message] : cases) {
    // The temporary stream closes at the end of the statement, so the movie is complete on disk
    // before it is read. The include stands on the second line, which is where the error must
    // point.
    std::ofstream(app / "m.movie") << "<movie width=\"8\" height=\"6\" fps=\"24\" root=\"R\">\n"
                                      "<include file=\""
                                   << name << "\"/>\n<clip name=\"R\"/>\n</movie>";
    auto included = stage::readMovie(folder, "m.movie", registry);
    ASSERT_FALSE(included.ok()) << name;
    EXPECT_EQ(included.error().file, "m.movie") << name;
    EXPECT_EQ(included.error().line, 2) << name;
    EXPECT_THAT(included.error().message, ::testing::HasSubstr(message)) << name;
    auto opened = stage::readMovie(folder, name, registry);  // named as the movie itself
    ASSERT_FALSE(opened.ok()) << name;
    EXPECT_EQ(opened.error().file, name);
    EXPECT_THAT(opened.error().message, ::testing::HasSubstr(message)) << name;
    // SIZE_MAX takes the caller's own limit out of play, so big.xml has to be refused by the
    // folder's 32 MB rule.
    auto mapped = folder.map(name, SIZE_MAX);  // as fonts are read
    ASSERT_FALSE(mapped.ok()) << name;
    EXPECT_EQ(mapped.error().file, name);
    EXPECT_THAT(mapped.error().message, ::testing::HasSubstr(message)) << name;
  }
  std::ofstream(app / "unit" / "f.ttf") << "font bytes";
  auto mapped = folder.map("unit/f.ttf", SIZE_MAX);
  ASSERT_TRUE(mapped.ok()) << mapped.error().describe();
  EXPECT_EQ(mapped->view(), "font bytes");
  // Offset 5 skips "font " and length 3 takes "byt" of "bytes".
  EXPECT_EQ(mapped->part(5, 3).view(), "byt");
  // The file has 10 bytes: over the caller's limit of 4 the map fails, and no shortened view is
  // given.
  EXPECT_FALSE(folder.map("unit/f.ttf", 4).ok());
  fs::remove_all(root);
}

TEST(Loader, RefusesNamesThatLeaveTheApplicationFolder) {
  const std::pair<const char*, bool> names[] = {
      {"book_u2_all.movie", true},
      {"u2all/1.movie", true},
      {"/etc/passwd", false},
      {"../book.movie", false},
      {"u2all/../../x", false},
      {"C:\\book.movie", false},
      {"", false},
      {"a//b", false},
  };
  // A name may go down into folders, but a single ".." or an empty part, as in "a//b", is enough
  // to refuse it.
  for (auto& [name, safe] : names) EXPECT_EQ(stage::isSafeRelativeName(name), safe) << name;
}

}  // namespace
