// Font files are read and opened when a face that draws with them is first asked for, once; a
// file that is there but no font fails only the faces that need it; a pack's faces live on its
// bytes; a face may take its digits from another face.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "stage/core/app_folder.h"
#include "stage/core/utf8.h"
#include "stage/movie/memory_files.h"
#include "stage/text/font_map.h"
#include "stage/text/font_set.h"
#include "stage/text/paragraph.h"

namespace {

class CountingFiles : public stage::MemoryFiles {
 public:
  stage::Result<std::string> read(const std::string& name) const override {
    reads.push_back(name);
    return MemoryFiles::read(name);
  }
  mutable std::vector<std::string> reads;
};

const char* const kMap = R"(<fontmap>
  <file name="LiberationSans-Regular.ttf" source="x"/>
  <file name="LiberationSans-Bold.ttf" source="x"/>
  <file name="NotoSansArabic-Regular.ttf" source="x"/>
  <file name="NotoSansArabic-Bold.ttf" source="x"/>
  <file name="Broken.ttf" source="x"/>
  <face name="Arial" regular="LiberationSans-Regular.ttf" bold="LiberationSans-Bold.ttf">
    <fallback face="Noto Sans Arabic"/>
  </face>
  <face name="Noto Sans Arabic" regular="NotoSansArabic-Regular.ttf" bold="NotoSansArabic-Bold.ttf"/>
  <face name="Broken" regular="Broken.ttf" bold="Broken.ttf"/>
  <face name="Arabic, Latin digits" regular="NotoSansArabic-Regular.ttf"
        bold="NotoSansArabic-Bold.ttf" digits="Arial"/>
</fontmap>)";

class FontSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stage::AppFolder dist(DIST_DIR);
    for (const char* f : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                          "NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"}) {
      auto bytes = dist.read(std::string("fonts/") + f);
      ASSERT_TRUE(bytes.ok()) << bytes.error().describe();
      files->put(std::string("fonts/") + f, std::move(*bytes));
    }
    files->put("fonts/Broken.ttf", "not a font at all");
    auto map = stage::parseFontMap(kMap, "fontmap.xml");
    ASSERT_TRUE(map.ok()) << map.error().describe();
    auto opened = stage::FontSet::open(std::move(*map), files);
    ASSERT_TRUE(opened.ok()) << opened.error().describe();
    set = std::move(*opened);
    files->reads.clear();  // whatever open looked at, it read no font
  }

  std::shared_ptr<CountingFiles> files = std::make_shared<CountingFiles>();
  std::unique_ptr<stage::FontSet> set;
};

TEST_F(FontSetTest, AFaceReadsItsOwnFilesAndItsFallbacksOnFirstUseOnly) {
  EXPECT_TRUE(set->knows("Arial"));
  EXPECT_TRUE(files->reads.empty());
  const stage::FontChain* arial = set->chain("Arial", false);
  ASSERT_TRUE(arial);
  ASSERT_EQ(arial->fonts.size(), 2u);
  EXPECT_EQ(arial->fonts.front()->file, "LiberationSans-Regular.ttf");
  EXPECT_TRUE(arial->fonts.back()->has(U'\u0645'));  // the fallback draws Arabic
  EXPECT_EQ(std::set<std::string>(files->reads.begin(), files->reads.end()),
            (std::set<std::string>{"fonts/LiberationSans-Regular.ttf",
                                   "fonts/NotoSansArabic-Regular.ttf"}));
  files->reads.clear();
  EXPECT_EQ(set->chain("Arial", false), arial);
  ASSERT_TRUE(set->chain("Noto Sans Arabic", false));
  EXPECT_TRUE(files->reads.empty()) << "a file was read twice";
}

TEST_F(FontSetTest, AFileThatIsNoFontFailsOnlyItsFaces) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(set->chain("Broken", false), nullptr);
  EXPECT_EQ(set->chain("Broken", true), nullptr);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("fonts/Broken.ttf"), std::string::npos) << said;
  EXPECT_EQ(said.find("fonts/Broken.ttf"), said.rfind("fonts/Broken.ttf")) << "said twice";
  EXPECT_TRUE(set->chain("Arial", true));
  EXPECT_EQ(set->chain("Nowhere", false), nullptr);
}

// A pack's faces come from its own bytes, kept by the faces once the pack itself is gone; the
// folder's other faces still open on first use.
TEST_F(FontSetTest, APackFaceOutlivesThePackAndLeavesTheFolderFacesLazy) {
  ASSERT_TRUE(set->chain("Arial", false));  // made from the folder before the pack came
  files->reads.clear();
  {
    stage::FontPack pack{
        "<fontmap><file name=\"P.ttf\"/>"
        "<face name=\"Arial\" regular=\"P.ttf\" bold=\"P.ttf\"/></fontmap>",
        {{"P.ttf", *stage::AppFolder(DIST_DIR).read("fonts/NotoSansArabic-Bold.ttf")}}};
    ASSERT_TRUE(set->addPack(stage::writeFontPack(pack), "pack").ok());
  }
  const stage::FontChain* arial = set->chain("Arial", true);
  ASSERT_TRUE(arial);
  ASSERT_EQ(arial->fonts.size(), 1u);
  EXPECT_EQ(arial->fonts.front()->file, "P.ttf");
  EXPECT_TRUE(arial->fonts.front()->has(U'\u0645'));
  EXPECT_TRUE(files->reads.empty()) << "the pack's face was read from the folder";
  ASSERT_TRUE(set->chain("Noto Sans Arabic", true));
  EXPECT_EQ(files->reads, (std::vector<std::string>{"fonts/NotoSansArabic-Bold.ttf"}));

  // A pack's file that is the folder's file byte for byte draws with the folder's face; one of
  // that name with other bytes does not.
  const stage::Font* folders = set->chain("Noto Sans Arabic", false)->fonts.front();
  std::string same = *stage::AppFolder(DIST_DIR).read("fonts/NotoSansArabic-Regular.ttf");
  std::string other = *stage::AppFolder(DIST_DIR).read("fonts/NotoKufiArabic-Regular.ttf");
  for (const std::string* bytes : {&same, &other}) {
    std::string key = bytes == &same ? "same" : "other";
    stage::FontPack twin{"<fontmap><file name=\"NotoSansArabic-Regular.ttf\"/><face name=\"" + key +
                             "\" regular=\"NotoSansArabic-Regular.ttf\"/></fontmap>",
                         {{"NotoSansArabic-Regular.ttf", *bytes}}};
    ASSERT_TRUE(set->addPack(stage::writeFontPack(twin), key).ok());
    const stage::FontChain* chain = set->chain(key, false);
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->fonts.front() == folders, bytes == &same) << key;
  }

  // Its files are opened on first use, but a pack with a file that is no font is refused whole.
  stage::FontPack broken{
      "<fontmap><file name=\"Q.ttf\"/><file name=\"R.ttf\"/>"
      "<face name=\"Arial\" regular=\"Q.ttf\" bold=\"R.ttf\"/></fontmap>",
      {{"Q.ttf", *stage::AppFolder(DIST_DIR).read("fonts/Amiri-Bold.ttf")},
       {"R.ttf", "not a font"}}};
  auto refused = set->addPack(stage::writeFontPack(broken), "broken");
  ASSERT_FALSE(refused.ok());
  EXPECT_THAT(refused.error().describe(), ::testing::HasSubstr("broken/R.ttf"));
  EXPECT_EQ(set->chain("Arial", true)->fonts.front()->file, "P.ttf");
}

// The digits face draws 0-9 though the face has its own; everything else keeps to the face.
TEST_F(FontSetTest, AFaceTakesItsDigitsFromTheFaceTheMapNames) {
  for (bool bold : {false, true}) {
    const stage::FontChain* chain = set->chain("Arabic, Latin digits", bold);
    ASSERT_TRUE(chain && chain->digits);
    EXPECT_EQ(chain->digits->file, bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf");
    ASSERT_TRUE(chain->fonts.front()->has(U'5')) << "the face has digits of its own";
    const std::string text = "عام 1959.";
    stage::CodePoints cps = stage::decodeUtf8(text);
    stage::Paragraph p = stage::analyseParagraph(*chain, cps.chars.data(), cps.chars.size(),
                                                 stage::TextDirection::Rtl);
    for (size_t i = 0; i < cps.chars.size(); ++i) {
      bool digit = cps.chars[i] >= '0' && cps.chars[i] <= '9';
      EXPECT_EQ(p.fonts[i], digit ? chain->digits : chain->fonts.front()) << "char " << i;
    }
  }
  EXPECT_EQ(set->chain("Arial", false)->digits, nullptr);
}

// A bad map is refused naming its line. It is read as strictly as a movie: a comment that could
// swallow a face is refused too.
TEST(FontMapParse, ABadMapIsRefusedNamingItsLine) {
  const struct {
    const char* map;
    const char* error;
  } cases[] = {
      {"<fontmap><file name=\"A.ttf\"/>\n<face name=\"A\" regular=\"A.ttf\" digits=\"B\"/>"
       "</fontmap>",
       "fontmap.xml:2: face \"B\", named as a fallback or for digits, is not in the font map"},
      {"<fontmap><file name=\"A.ttf\"/>\n<!-- old <!-- -->\n<face name=\"A\" regular=\"A.ttf\"/>"
       "</fontmap>",
       "fontmap.xml:2: malformed XML: \"--\" inside a comment (a comment cannot nest)"},
  };
  for (const auto& c : cases) {
    auto map = stage::parseFontMap(c.map, "fontmap.xml");
    ASSERT_FALSE(map.ok()) << c.map;
    EXPECT_EQ(map.error().describe(), c.error);
  }
}

TEST(FontSetOpen, AMissingFileIsAnErrorAtOnce) {
  auto files = std::make_shared<stage::MemoryFiles>();
  auto map = stage::parseFontMap(kMap, "fontmap.xml");
  ASSERT_TRUE(map.ok());
  auto opened = stage::FontSet::open(std::move(*map), files);
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().describe().find("LiberationSans-Regular.ttf"), std::string::npos);
}

}  // namespace
