// Authors see their edits live: the driver started with --watch on a copy of the application's
// folder, files saved as an editor saves them, and what the pupil sees read back at the same
// place on the same screen.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/driver_session.h"
#include "tests/file_text.h"
#include "tests/render_images.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppDirCopy;
using testing_support::distText;
using testing_support::DriverSession;
using testing_support::fileText;
using testing_support::json;

// The folder with its own copies of the files a test edits (the rest are links to the build's).
std::vector<std::pair<std::string, std::string>> copies(const std::vector<std::string>& names) {
  // Pairs each name with the build's own text, so a test starts from the real file and its saves
  // land in the copy.
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& n : names) out.emplace_back(n, distText(n));
  return out;
}

// Changes the first occurrence alone. A missing text fails the test but does not end it: the input
// comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

int lineOf(const std::string& text, const std::string& what) {
  size_t at = text.find(what);
  return at == std::string::npos ? 0
                                 : 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
}

// Truncates and rewrites the same file, so a watcher may meet it empty or half written. The
// unnamed stream closes at the end of the statement, which puts the text on disk before the caller
// asks for a reload.
void saveInPlace(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// The temporary stands in the same folder, so the rename stays within one file system and swaps
// the whole file at once. Its stream is closed before the rename.
void saveRenamedOver(const fs::path& p, const std::string& text) {
  fs::path temporary = p.parent_path() / ("." + p.filename().string() + ".new");
  std::ofstream(temporary, std::ios::binary) << text;
  fs::rename(temporary, p);
}

// The order of the members matters: the folder is built before the driver that is started on it,
// and is destroyed after the driver.
struct LiveUnit {
  explicit LiveUnit(const std::vector<std::string>& edited, std::vector<std::string> more = {})
      : folder(copies(edited)), d(args(folder.dir(), std::move(more))) {}
  static std::vector<std::string> args(const std::string& dir, std::vector<std::string> more) {
    std::vector<std::string> a = {"--app-dir", dir, "--watch"};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
  fs::path file(const std::string& name) const { return fs::path(folder.dir()) / name; }
  json reload() { return d.send("reload"); }
  // The snapshot's colour just above the stage's foot, where the banner stands.
  uint32_t footColour() {
    std::string shot = folder.dir() + "/shot.png";
    EXPECT_TRUE(d.send("snapshot " + shot).value("ok", false));
    auto image = testing_support::readPng(shot);
    // Reads the middle column, four rows up from the bottom edge. An unreadable snapshot gives 0,
    // which cannot pass for the opaque banner colour.
    return image ? image->at(image->width / 2, image->height - 4) : 0;
  }
  AppDirCopy folder;
  DriverSession d;
};

// Packed as alpha, red, green, blue: opaque, with red 0x80 and green and blue 0x18.
constexpr uint32_t kBannerColour = 0xff801818;

TEST(LiveEdit, ASummaryTextEditedShowsAtTheSamePlaceOnTheSameScreenTakenOnce) {
  const std::string kTitle = "summary/lessonTitle";
  LiveUnit u({"unit/summary.xml"});
  u.d.click("button_1");
  u.d.advance(2);
  // Moves on to page 2, so that a reload which went back to the first page would be noticed below.
  u.d.click("summary/button_22");
  json before = u.d.find(kTitle);
  std::string text = fileText(u.file("unit/summary.xml"));
  // The quote marks belong to the text looked for, so a mention of the river without them is
  // passed over.
  saveRenamedOver(u.file("unit/summary.xml"),
                  replaced(text, "\"نهر النيل\"", "\"نهر النيل العظيم\""));
  json r = u.reload();
  EXPECT_EQ(r["taken"], true) << r.dump();
  EXPECT_TRUE(r["fault"].is_null());
  json after = u.d.find(kTitle);
  EXPECT_EQ(after["text"], "\"نهر النيل العظيم\"");
  EXPECT_EQ(after["x"], before["x"]);
  EXPECT_EQ(after["y"], before["y"]);
  EXPECT_EQ(u.d.frame(""), 3);
  EXPECT_EQ(u.d.frame("summary"), 2);
  // The rename and its temporary were one save.
  EXPECT_EQ(u.d.send("reload 600")["ok"], false);
}

TEST(LiveEdit, ABrokenFileShowsTheBannerOverThePreviousScreenThenTheMendAndNoBanner) {
  const std::string kLine = "questions/t2/statement/line";
  const std::string kStatement = ".يلتقى نهر عطبرة بنهر النيل داخل أراضى مصر";
  LiveUnit u({"unit/question_bank.xml"});
  u.d.click("button_2");
  u.d.advance(3);
  u.d.click("questions/button_22");
  // Taken while the file is still good, to tell at the end that the banner has gone.
  uint32_t foot = u.footColour();
  std::string good = fileText(u.file("unit/question_bank.xml"));

  saveInPlace(u.file("unit/question_bank.xml"),
              replaced(good, "extends=\"TfStatementRight\"", "extends=\"NoSuchItem\""));
  json r = u.reload();
  EXPECT_EQ(r["taken"], false) << r.dump();
  EXPECT_EQ(r["fault"]["file"], "unit/question_bank.xml");
  // The swap adds no newline, so the line counted in the good text also holds for the broken one.
  EXPECT_EQ(r["fault"]["line"], lineOf(good, "TfStatementRight"));
  EXPECT_NE(r["fault"]["message"].get<std::string>().find("NoSuchItem"), std::string::npos);
  EXPECT_EQ(u.d.frame("questions"), 2);
  EXPECT_EQ(u.d.text(kLine), kStatement);
  EXPECT_EQ(u.footColour(), kBannerColour);

  // Built from the good text, not the broken one: this save restores the base item and changes the
  // statement together.
  saveInPlace(u.file("unit/question_bank.xml"), replaced(good, kStatement, ".عطبرة"));
  r = u.reload();
  EXPECT_EQ(r["taken"], true) << r.dump();
  EXPECT_TRUE(r["fault"].is_null());
  EXPECT_EQ(u.d.frame("questions"), 2);
  EXPECT_EQ(u.d.text(kLine), ".عطبرة");
  EXPECT_EQ(u.footColour(), foot);
}

TEST(LiveEdit, ATextbookPageEditedWhileShownKeepsThePageAndTheZoom) {
  const std::string kBook = "mbk/myLoader/*/book";
  const std::string kHolder = kBook + "/pageArea/imageHolder";
  // The library address points at the loopback host, so a request to it stays on this machine.
  LiveUnit u({"u2all/2.movie"}, {"--setting", "libraryAddress=http://127.0.0.1:1/book-fonts.pack"});
  u.d.click("button_4");
  u.d.advance(1);
  u.d.click("**/@TextbookEntry/book");
  u.d.advance(1);
  u.d.wait(1000);
  u.d.click(kBook + "/next_btn");
  u.d.click(kBook + "/zoomin");
  u.d.wait(500);
  // Recorded after the page turn and the zoom, as the state the reload has to keep.
  json holder = u.d.find(kHolder);
  // Makes sure the page on show is the one about to be edited; otherwise the checks below would
  // prove nothing.
  ASSERT_EQ(u.d.find(kHolder + "/imageLoader")["source"], "u2all/2.movie");
  std::string page = fileText(u.file("u2all/2.movie"));
  std::string heading = u.d.text(kHolder + "/imageLoader/shown/*/heading");
  // An empty heading would be found at position 0, and the new one would be inserted at the front
  // of the file instead of replacing anything.
  ASSERT_FALSE(heading.empty());

  saveInPlace(u.file("u2all/2.movie"), replaced(page, heading, "عنوان جديد"));
  json r = u.reload();
  EXPECT_EQ(r["taken"], true) << r.dump();
  EXPECT_EQ(u.d.text(kHolder + "/imageLoader/shown/*/heading"), "عنوان جديد");
  EXPECT_EQ(u.d.find(kHolder + "/imageLoader")["source"], "u2all/2.movie");
  EXPECT_EQ(u.d.text(kBook + "/title_txt"), "ص 20");
  json now = u.d.find(kHolder);
  for (const char* field : {"scaleY", "x", "y"}) EXPECT_EQ(now[field], holder[field]) << field;
  EXPECT_EQ(u.d.frame(""), 41);
}

TEST(LiveEdit, TheFontMapSavedDrawsTheTextsWithItsFacesAndABrokenOneIsNamed) {
  const std::string kTitle = "summary/lessonTitle";
  LiveUnit u({"fonts/fontmap.xml"});
  u.d.click("button_1");
  u.d.advance(2);
  // The title's pixels, as a snapshot shows them.
  auto title = [&] {
    std::string shot = u.folder.dir() + "/title.png";
    EXPECT_TRUE(u.d.send("snapshot " + shot).value("ok", false));
    auto image = testing_support::readPng(shot);
    // The bounds are read as x, y, width and height, and the pixels inside are gathered row by
    // row. Without an image the loop does not run and the result is empty.
    json b = u.d.find(kTitle)["bounds"];
    std::vector<uint32_t> out;
    for (int y = b[1].get<int>(); image && y < b[1].get<int>() + b[3].get<int>(); ++y) {
      for (int x = b[0].get<int>(); x < b[0].get<int>() + b[2].get<int>(); ++x)
        out.push_back(image->at(x, y));
    }
    return out;
  };
  std::vector<uint32_t> before = title();
  // Two empty results would compare equal, so the check after the broken save needs real pixels
  // here.
  ASSERT_FALSE(before.empty());
  std::string map = fileText(u.file("fonts/fontmap.xml"));

  // Without its closing tag the map is malformed XML; the title must keep its earlier pixels.
  saveInPlace(u.file("fonts/fontmap.xml"), replaced(map, "</fontmap>", ""));
  json r = u.reload();
  EXPECT_EQ(r["taken"], false) << r.dump();
  EXPECT_EQ(r["fault"]["file"], "fonts/fontmap.xml");
  EXPECT_EQ(title(), before);

  saveInPlace(
      u.file("fonts/fontmap.xml"),
      replaced(map, R"(<face name="Simplified Arabic" regular="NotoNaskhArabic-Regular.ttf")",
               R"(<face name="Simplified Arabic" regular="Amiri-Regular.ttf")"));
  r = u.reload();
  EXPECT_EQ(r["taken"], true) << r.dump();
  std::vector<uint32_t> after = title();
  // Has to end the test on a mismatch, since the loop below indexes both lists by the size of one.
  ASSERT_EQ(after.size(), before.size());
  size_t changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
  // More than one pixel in a hundred must differ: for a title of 10000 pixels, at least 101.
  EXPECT_GT(changed, after.size() / 100) << "the title is drawn in the face the map now names";
}

// A square PNG of one colour.
void writeSquare(const fs::path& p, double r, double g, double b) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Written under another name and then renamed, so the driver does not meet a half-written
  // picture under the name it loads.
  fs::path temporary = p.string() + ".part";
  cairo_surface_write_to_png(s, temporary.c_str());
  cairo_surface_destroy(s);
  fs::rename(temporary, p);
}

TEST(LiveEdit, APictureReplacedIsDrawnAnew) {
  AppDirCopy folder(std::vector<std::pair<std::string, std::string>>{
      {"pic.movie", R"(<movie width="400" height="300" fps="24" root="Root">
  <picture name="Square" file="pic.png" width="400" height="300"/>
  <clip name="Root"><place symbol="Square" name="square"/></clip>
</movie>)"}});
  // The folder was given the movie alone, so the picture has to be there before the driver starts.
  writeSquare(fs::path(folder.dir()) / "pic.png", 1, 0, 0);
  DriverSession d({"--app-dir", folder.dir(), "--movie", "pic.movie", "--watch"});
  auto centre = [&] {
    std::string shot = folder.dir() + "/shot.png";
    EXPECT_TRUE(d.send("snapshot " + shot).value("ok", false));
    auto image = testing_support::readPng(shot);
    // The middle of the 400 by 300 stage, which the 16 by 16 square is stretched to cover.
    return image ? image->at(200, 150) : 0;
  };
  EXPECT_EQ(centre(), 0xffff0000);
  // Same name and size, other colour: a picture kept from the first load would still show red.
  writeSquare(fs::path(folder.dir()) / "pic.png", 0, 0, 1);
  EXPECT_EQ(d.send("reload")["taken"], true);
  EXPECT_EQ(centre(), 0xff0000ff);
}

TEST(LiveEdit, ANormalStartWatchesNothing) {
  // Started without the flag, the driver must refuse the reload, and its error must name the flag
  // that is needed.
  DriverSession d;
  json r = d.send("reload");
  EXPECT_EQ(r["ok"], false);
  EXPECT_NE(r["error"].get<std::string>().find("--watch"), std::string::npos);
}

}  // namespace
