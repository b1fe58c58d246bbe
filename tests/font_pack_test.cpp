// The textbook's library: the pack's container, its digest, and its faces taking over in the text
// engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "stage/display/text_block.h"
#include "stage/platform/digest.h"
#include "stage/stage.h"
#include "stage/text/font_pack.h"
#include "stage/text/text_engine.h"

#include "tests/file_text.h"

namespace {

using testing_support::distText;

TEST(Digest, Sha256AsHexDigits) {
  EXPECT_EQ(*stage::sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The three calls differ only at the end: 63 digits and an upper-case F make the 64 of a digest
  // and pass, while 63 alone, or a 64th character past f, fail.
  EXPECT_TRUE(stage::isSha256Hex(std::string(63, 'a') + "F"));
  EXPECT_FALSE(stage::isSha256Hex(std::string(63, 'a')));
  EXPECT_FALSE(stage::isSha256Hex(std::string(63, 'a') + "g"));
}

TEST(FontPack, ReadsWhatItWritesAndRefusesBrokenPacks) {
  // The length 6 keeps the leading null byte, at which a plain literal would end. With line ends
  // and a "1 x" that looks like an entry's own header inside the contents, the pack reads back
  // whole only if contents are taken by their size; B.ttf adds an empty file.
  stage::FontPack pack{"<fontmap/>", {{"A.ttf", std::string("\0\n1 x\n", 6)}, {"B.ttf", ""}}};
  std::string bytes = stage::writeFontPack(pack);
  auto read = stage::readFontPack(bytes, "p");
  ASSERT_TRUE(read.ok()) << read.error().describe();
  EXPECT_EQ(read->map, pack.map);
  ASSERT_EQ(read->files.size(), pack.files.size());
  for (size_t i = 0; i < pack.files.size(); ++i) {
    EXPECT_EQ(read->files[i].first, pack.files[i].first);
    EXPECT_EQ(read->files[i].second, pack.files[i].second);
  }

  const std::string magic = "courseware-fontpack 1\n";
  // Each text is paired with a piece of the message it must give. The size 20, for one, promises
  // more than the 10 bytes of "<fontmap/>" that follow it.
  const std::pair<std::string, const char*> broken[] = {
      {"", "does not start"},
      {"courseware-fontpack 2\n", "does not start"},
      {magic, "no font map"},
      {magic + "20 fontmap.xml\n<fontmap/>", "cut short"},
      {magic + "x fontmap.xml\n", "not \"<size> <name>\""},
      {magic + "fontmap.xml\n", "not \"<size> <name>\""},
      {magic + "0 fontmap.xml", "has no end"},
      {magic + "0 A.ttf\n", "must be the first entry"},
      {magic + "0 fontmap.xml\n0 fontmap.xml\n", "given twice"},
      {magic + "0 fontmap.xml\n0 ../A.ttf\n", "not a plain file name"},
  };
  for (const auto& [text, message] : broken) {
    auto r = stage::readFontPack(text, "p");
    ASSERT_FALSE(r.ok()) << message;
    EXPECT_THAT(r.error().describe(), ::testing::HasSubstr(message));
  }
}

// The built pack holds the textbook's faces with their fallbacks; a pack's face replaces the face
// of that name, and a pack given again adds nothing.
TEST(FontPack, ItsFacesTakeOverInTheTextEngine) {
  auto engine = stage::TextEngine::open(DIST_DIR);
  ASSERT_TRUE(engine.ok()) << engine.error().describe();
  stage::Stage st(stage::StageConfig{}, stage::Services{.text = engine->get()});
  stage::TextStyle arial;
  arial.face = "Arial";
  stage::TextBlock latin(st, "Image Title", arial, 400, 0, false);
  // Asks the engine for the lines anew at each call, so this one block, made before any pack was
  // added, shows whether a pack reaches text that already exists.
  auto fontOf = [&] { return (*engine)->lines(latin)[0].clusters[0].fontFile; };
  EXPECT_EQ(fontOf(), "LiberationSans-Regular.ttf");

  std::string built = distText("book-fonts.pack");
  auto pack = stage::readFontPack(built, "book-fonts.pack");
  ASSERT_TRUE(pack.ok()) << pack.error().describe();
  EXPECT_THAT(pack->map, ::testing::HasSubstr("name=\"AXtManal\""));
  EXPECT_THAT(pack->map, ::testing::HasSubstr("name=\"Noto Sans Arabic\""));  // a fallback
  EXPECT_TRUE((*engine)->addPack(*stage::sha256Hex(built), built).ok());

  stage::FontPack serif{
      "<fontmap><file name=\"S.ttf\"/><face name=\"Arial\" regular=\"S.ttf\"/>"
      "</fontmap>",
      {{"S.ttf", distText("fonts/LiberationSerif-Regular.ttf")}}};
  ASSERT_TRUE((*engine)->addPack("serif", stage::writeFontPack(serif)).ok());
  EXPECT_EQ(fontOf(), "S.ttf");
  // The key "serif" is already taken, so success here means the bytes were not parsed: as a new
  // pack they would be refused for their first line.
  EXPECT_TRUE((*engine)->addPack("serif", std::string("not even a pack")).ok());

  // The map lists a file for which the pack has no entry; the refusal must name that file.
  stage::FontPack lacking{"<fontmap><file name=\"Gone.ttf\"/></fontmap>", {}};
  auto refused = (*engine)->addPack("lacking", stage::writeFontPack(lacking));
  ASSERT_FALSE(refused.ok());
  EXPECT_THAT(refused.error().describe(), ::testing::HasSubstr("Gone.ttf"));
}

}  // namespace
