// A broken movie file is refused whole, with the file, the line and what is wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "stage/display/loader.h"
#include "stage/movie/movie_reader.h"
#include "stage/player.h"
#include "tests/memory_files.h"

namespace {

struct BrokenCase {
  const char* what;
  const char* body;  // goes inside <movie>, from line 2 on
  int line;
  const char* message;
  bool wholeFile = false;  // body is the whole file, not what goes inside <movie>
};

std::string movieWith(const std::string& body, const std::string& root = "Root") {
  return "<movie width=\"800\" height=\"600\" fps=\"24\" root=\"" + root + "\">\n" + body +
         "\n<clip name=\"Root\"/>\n</movie>";
}

class Nothing : public stage::Behaviour {
 public:
  explicit Nothing(stage::Clip&) {}
};

TEST(MovieReader, RefusesBrokenFilesNamingFileLineAndProblem) {
  const BrokenCase cases[] = {
      {"malformed XML", "<clip name=\"A\">", 4, "malformed XML"},
      {"unknown element", "<sprite name=\"A\"/>", 2, "unknown element <sprite>"},
      {"unknown attribute", "<clip name=\"A\" colour=\"red\"/>", 2, "has no attribute \"colour\""},
      {"duplicate symbol", "<clip name=\"A\"/>\n<clip name=\"A\"/>", 3,
       "symbol \"A\" is defined twice"},
      {"missing symbol", "<clip name=\"A\">\n<place symbol=\"Nope\"/>\n</clip>", 3,
       "symbol \"Nope\" does not exist"},
      {"bad number", "<clip name=\"A\" frames=\"many\"/>", 2, "frames must be a number"},
      {"span outside",
       "<clip name=\"A\" frames=\"3\">\n<place symbol=\"Root\" frames=\"2-5\"/>\n</clip>", 3,
       "must be N or N-M within 1-3"},
      {"fractional key frame",
       "<clip name=\"A\" frames=\"3\">\n<place symbol=\"Root\"><key "
       "frame=\"1.5\"/></place>\n</clip>",
       3, "key frame must be a whole number from 1"},
      {"key frame past any int",
       "<clip name=\"A\" frames=\"3\">\n<place symbol=\"Root\"><key "
       "frame=\"3e9\"/></place>\n</clip>",
       3, "key frame must be a whole number from 1"},
      {"label outside", "<clip name=\"A\" frames=\"3\"><label name=\"x\" frame=\"4\"/></clip>", 2,
       "label frame must be from 1 to 3"},
      {"unknown class", "<clip name=\"A\" class=\"Ghost\"/>", 2,
       "behaviour class \"Ghost\" is not known"},
      {"self containment", "<clip name=\"A\">\n<place symbol=\"A\"/>\n</clip>", 2,
       "contains itself"},
      {"bad colour", "<text name=\"T\" width=\"10\" color=\"red\">x</text>", 2, "must be #rrggbb"},
      {"text without width", "<text name=\"T\">x</text>", 2, "attribute width is missing"},
      {"middle without height", "<text name=\"T\" width=\"9\" valign=\"middle\">x</text>", 2,
       "needs the height"},
      {"clip on a line",
       "<shape name=\"S\"><line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" clip=\"true\"/></shape>", 2,
       "no inside to clip to"},
      {"bad path data", "<shape name=\"S\"><path d=\"M 0 0 X 3\"/></shape>", 2,
       "unknown command 'X'"},
      {"extends nothing", "<clip name=\"B\" extends=\"Nope\"/>", 2,
       "extends \"Nope\", which does not exist"},
      {"set without target",
       "<clip name=\"B\"><text name=\"t\" width=\"5\">a</text></clip>\n"
       "<clip name=\"C\" extends=\"B\"><set target=\"u\" text=\"b\"/></clip>",
       3, "target \"u\" names no instance on the first frame"},
      {"include climbing out", "<include file=\"../secret.xml\"/>", 2,
       "must be a relative name without \"..\""},
      {"missing include", "<include file=\"gone.xml\"/>", 0, "cannot be read"},
      {"sound climbing out", "<sound name=\"s\" file=\"/etc/passwd\"/>", 2, "relative name"},
      {"setting twice",
       "<clip name=\"A\">\n<setting name=\"k\" value=\"1\"/>\n<setting name=\"k\" value=\"2\"/>\n"
       "</clip>",
       4, "setting \"k\" is given twice"},
      {"setting without value", "<clip name=\"A\">\n<setting name=\"k\"/></clip>", 3,
       "setting \"k\" needs a value"},
      {"setting with a bad name", "<clip name=\"A\"><setting name=\"a b\" value=\"1\"/></clip>", 2,
       "a setting needs a name"},
      // What a conforming XML parser refuses though pugixml would skip over it.
      {"cut-off declaration",
       "<?xml version=\"1.0\" encoding=\"U\n<clip name=\"A\"/>\n-8\"?>\n"
       "<movie width=\"8\" height=\"6\" fps=\"24\" root=\"A\"><clip name=\"A\"/></movie>",
       1, "declaration's encoding", true},
      {"declaration after the start", "<?xml version=\"1.0\"\n<clip name=\"A\"/>\n?>", 2,
       "XML declaration that is not at the start", false},
      {"instruction without a target", "<clip name=\"A\"/>\n<? <clip name=\"B\"/> ?>", 3,
       "malformed XML", false},
      {"nested comment", "<!-- old\n<!-- older -->\n<clip name=\"A\"/>\n-->", 3,
       "\"--\" inside a comment", false},
      {"text outside the root",
       "<movie width=\"8\" height=\"6\" fps=\"24\" root=\"A\"><clip name=\"A\"/></movie>\n"
       "<place symbol=\"A\"/>\n-8\"?>",
       2, "outside the root element", true},
  };
  stage::BehaviourRegistry registry;
  registry.add<Nothing>("Nothing");
  for (const auto& c : cases) {
    testing_support::MemoryFiles files;
    files.put("m.movie", c.wholeFile ? std::string(c.body) : movieWith(c.body));
    auto result = stage::readMovie(files, "m.movie", registry);
    ASSERT_FALSE(result.ok()) << c.what;
    const auto& e = result.error();
    EXPECT_THAT(e.message, ::testing::HasSubstr(c.message)) << c.what << ": " << e.describe();
    if (c.line > 0) {
      EXPECT_EQ(e.file, "m.movie") << c.what;
      EXPECT_EQ(e.line, c.line) << c.what << ": " << e.describe();
    }
  }
}

TEST(MovieReader, RootMustExistAndBeAClip) {
  stage::BehaviourRegistry registry;
  testing_support::MemoryFiles files;
  files.put("m.movie", movieWith("", "Elsewhere"));
  auto missing = stage::readMovie(files, "m.movie", registry);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().line, 1);
  EXPECT_THAT(missing.error().message,
              ::testing::HasSubstr("root symbol \"Elsewhere\" does not exist"));
}

TEST(MovieReader, ErrorsInsideAnIncludeNameTheIncludedFile) {
  stage::BehaviourRegistry registry;
  testing_support::MemoryFiles files;
  files.put("m.movie", movieWith("<include file=\"parts/a.xml\"/>"));
  files.put("parts/a.xml", "<library>\n\n<clip name=\"X\" frames=\"0\"/>\n</library>");
  auto r = stage::readMovie(files, "m.movie", registry);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().file, "parts/a.xml");
  EXPECT_EQ(r.error().line, 3);
}

TEST(MovieReader, ReadsTextVerbatimAndTemplatesWithOverrides) {
  stage::BehaviourRegistry registry;
  testing_support::MemoryFiles files;
  files.put(
      "m.movie",
      movieWith(
          "<clip name=\"Item\"><text name=\"label\" width=\"100\" align=\"right\"> "
          "الكتاب المدرسى</text></clip>\n"
          "<clip name=\"Copy\" extends=\"Item\"><set target=\"label\" text=\"a&#10;b\"/></clip>"));
  auto r = stage::readMovie(files, "m.movie", registry);
  ASSERT_TRUE(r.ok()) << r.error().describe();
  const auto& item = std::get<stage::ClipDef>(r.value()->symbols.at("Item").def);
  const auto& text = std::get<stage::TextDef>(r.value()->symbols.at(item.placements[0].symbol).def);
  EXPECT_EQ(text.text, " الكتاب المدرسى");
  EXPECT_EQ(text.style.align, stage::TextAlign::Right);
  const auto& copy = std::get<stage::ClipDef>(r.value()->symbols.at("Copy").def);
  ASSERT_EQ(copy.placements.size(), 1u);
  ASSERT_EQ(copy.overrides.size(), 1u);
  EXPECT_EQ(*copy.overrides[0].text, "a\nb");
}

// A copy inherits its base's settings and may change them; the stage's overrides win over both.
TEST(MovieReader, SettingsComeFromTheSymbolUnlessTheStageOverridesThem) {
  stage::BehaviourRegistry registry;
  testing_support::MemoryFiles files;
  files.put("m.movie",
            "<movie width=\"800\" height=\"600\" fps=\"24\" root=\"Copy\">\n"
            "<clip name=\"Base\"><setting name=\"kind\" value=\"Fade\"/>"
            "<setting name=\"list\"><![CDATA[<photos><image title=\" a\">1</image></photos>]]>"
            "</setting></clip>\n"
            "<clip name=\"Copy\" extends=\"Base\"><setting name=\"kind\" value=\"Wipe\"/>"
            "<setting name=\"address\" value=\"https://a.example/p\"/></clip>\n</movie>");
  stage::SettingOverrides overrides{{"address", "http://127.0.0.1:1/"}};
  stage::Services services;
  services.settings = &overrides;
  stage::Player player(files, registry, services);
  ASSERT_TRUE(player.open("m.movie").ok());
  auto& root = dynamic_cast<stage::Clip&>(*player.stage().root());
  EXPECT_EQ(root.setting("kind"), "Wipe");
  EXPECT_EQ(root.setting("list"), "<photos><image title=\" a\">1</image></photos>");
  EXPECT_EQ(root.setting("address"), "http://127.0.0.1:1/");
  EXPECT_EQ(root.setting("absent"), std::nullopt);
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
  for (auto& [name, safe] : names) EXPECT_EQ(stage::isSafeRelativeName(name), safe) << name;
}

}  // namespace
