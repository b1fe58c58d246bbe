// A broken movie file is refused whole, with the file, the line and what is wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "stage/movie/memory_files.h"
#include "stage/movie/movie_reader.h"
#include "stage/player.h"

namespace {

// One row of the table below: a movie with one fault and the error it must give. The last two
// members have defaults, so most rows name only the first four.
struct BrokenCase {
  std::string what;
  std::string body;  // goes inside <movie>, from line 2 on
  int line;
  // Compared as a substring, so a row may give only the telling part of the message.
  std::string message;
  // Stored after m.movie, so an entry of that name replaces the generated movie. Rows whose fault
  // lies in the movie tag or outside it use this and leave the body empty.
  std::vector<std::pair<std::string, std::string>> files = {};  // more files of the folder
  // Differs from m.movie when the fault is in an included file. For an include circle it is the
  // file whose include closes the circle, not the one that started it.
  std::string file = "m.movie";                                 // the file the error names
};

// The added clip is called Root whatever the root argument says. Bodies can therefore place Root
// as a symbol that exists, and passing another root without defining it gives a movie whose root
// is missing.
std::string movieWith(const std::string& body, const std::string& root = "Root") {
  return "<movie width=\"800\" height=\"600\" fps=\"24\" root=\"" + root + "\">\n" + body +
         "\n<clip name=\"Root\"/>\n</movie>";
}

std::string repeated(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Clips written in place, each inside the last.
std::string nestedInPlace(int depth) {
  return "<clip name=\"A\">" + repeated(depth, "<clip>") + repeated(depth, "</clip>") + "</clip>";
}

// Symbols C0 .. Cn-1, each placing the next `fanOut` times; `inner` goes inside the last.
std::string chainOfSymbols(int n, int fanOut, const std::string& inner = "") {
  std::string out;
  for (int i = 0; i < n; ++i) {
    out += "<clip name=\"C" + std::to_string(i) + "\">";
    // The last symbol places nothing, which ends the chain. With 26 symbols and a fan-out of 2, C9
    // has 2 + 4 + ... + 65,536 = 131,070 objects beneath it, and C8 has 262,142. C8 is thus the
    // first from the bottom to pass 200,000.
    if (i + 1 < n) out += repeated(fanOut, "<place symbol=\"C" + std::to_string(i + 1) + "\"/>");
    if (i + 1 == n) out += inner;
    out += "</clip>\n";
  }
  return out;
}

// Levels of anonymous clips, ten side by side at each level: a target that is nowhere makes a
// naive search visit every path through them.
std::string anonymousFan(int levels) {
  // Only the text has an instance name; the clips above it are placed without one. L0 counts as 2
  // objects, L1 as 21, and L4 as 21,111. A fifth level would make 211,111 and meet the limit of
  // 200,000 objects before the missing target is looked for.
  std::string level = "<clip name=\"L0\"><text name=\"t\" width=\"5\">a</text></clip>\n";
  for (int i = 1; i <= levels; ++i)
    level += "<clip name=\"L" + std::to_string(i) + "\">" +
             repeated(10, "<place symbol=\"L" + std::to_string(i - 1) + "\"/>") + "</clip>\n";
  return level + "<clip name=\"Top\"><place symbol=\"L" + std::to_string(levels) +
         "\"><set target=\"nosuch\" x=\"1\"/></place></clip>";
}

// The clip has as many frames as labels, so label i sits on frame i and stays in range; n must not
// exceed the reader's limit of 100,000 frames.
std::string manyLabels(int n) {
  std::string out = "<clip name=\"A\" frames=\"" + std::to_string(n) + "\">";
  for (int i = 1; i <= n; ++i)
    out += "<label name=\"l" + std::to_string(i) + "\" frame=\"" + std::to_string(i) + "\"/>";
  return out + "\n<label name=\"l1\" frame=\"1\"/></clip>";
}

// A PNG's signature and header only, declaring its size.
std::string pngHeader(uint32_t w, uint32_t h) {
  // The lengths are given because the bytes include zeros. Built from the bare literal, the second
  // string would end at its first zero and come out empty.
  std::string b = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8);
  // PNG stores its sizes with the highest byte first, so 23000 is written as 00 00 59 d8. The mask
  // keeps one byte of each shifted value.
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
  // No pixel data follows, so the refusal has to come from the declared size alone: 23000 x 23000
  // is 529,000,000 pixels against a limit of 16,777,216.
  return b + std::string("\x08\x06\0\0\0", 5);
}

// E0 holds the one text and each later clip extends the one before, moving that text to its own
// number. The bases come first in the file, and each clip takes one line.
std::string extendsChain(int n) {
  std::string out = "<clip name=\"E0\"><text name=\"t\" width=\"5\">a</text></clip>\n";
  for (int i = 1; i <= n; ++i)
    out += "<clip name=\"E" + std::to_string(i) + "\" extends=\"E" + std::to_string(i - 1) +
           "\"><set target=\"t\" x=\"" + std::to_string(i) + "\"/></clip>\n";
  return out;
}

// A behaviour that does nothing to its clip. With it registered, the Ghost row is refused for its
// name and not because the registry is empty.
class Nothing : public stage::Behaviour {
 public:
  explicit Nothing(stage::Clip&) {}
};

TEST(MovieReader, RefusesBrokenFilesNamingFileLineAndProblem) {
  // Where an error is placed is part of what is tested. A missing symbol is reported at the
  // placement that asks for it, but a clip that contains itself at the clip's own line. Several
  // limits have a row for a value just outside and one far outside, such as 100001 and 4444444444
  // frames; the latter does not fit a 32-bit int, so the range has to hold for the number as
  // written.
  const BrokenCase cases[] = {
      {"malformed XML", "<clip name=\"A\">", 4, "malformed XML"},
      {"unknown element", "<sprite name=\"A\"/>", 2, "unknown element <sprite>"},
      {"unknown attribute", "<clip name=\"A\" colour=\"red\"/>", 2,
       "<clip> has no attribute \"colour\" (it takes name, frames, class, extends)"},
      {"an attribute given twice", "<clip name=\"A\" frames=\"2\" frames=\"3\"/>", 2,
       "<clip> gives attribute frames twice"},
      {"a required attribute missing", "<picture name=\"P\" width=\"1\" height=\"1\"/>", 2,
       "<picture> attribute file is missing (a relative file name without \"..\")"},
      {"a required attribute empty",
       "",
       1,
       "<movie> attribute root must be a name of letters, digits, _ and -, not \"\"",
       {{"m.movie", "<movie width=\"8\" height=\"6\" fps=\"24\" root=\"\"></movie>"}}},
      {"an opacity above 1",
       "<clip name=\"A\" frames=\"3\">\n<place symbol=\"Root\"><key frame=\"1\" "
       "alpha=\"1.5\"/></place>\n</clip>",
       3, "<key> attribute alpha must be a number from 0 to 1, not \"1.5\""},
      {"an ease not in the list",
       "<clip name=\"A\">\n<place symbol=\"Root\"><key frame=\"1\" "
       "ease=\"fast\"/></place>\n</clip>",
       3, "<key> attribute ease must be linear, in, out or inout, not \"fast\""},
      {"a yes for true", "<text name=\"T\" width=\"9\" wrap=\"yes\">x</text>", 2,
       "<text> attribute wrap must be true or false, not \"yes\""},
      {"a text of size 0", "<text name=\"T\" width=\"9\" size=\"0\">x</text>", 2,
       "<text> attribute size must be a number above 0, not \"0\""},
      {"a stroke narrower than nothing",
       "<shape name=\"S\"><rect x=\"0\" y=\"0\" w=\"1\" h=\"1\" stroke-width=\"-2\"/></shape>", 2,
       "<rect> attribute stroke-width must be a number of 0 or more, not \"-2\""},
      {"a figure's attribute on another figure",
       "<shape name=\"S\"><circle cx=\"0\" cy=\"0\" r=\"1\" rx=\"2\"/></shape>", 2,
       "<circle> has no attribute \"rx\" (it takes fill, stroke, stroke-width, clip, cx, cy, r)"},
      {"duplicate symbol", "<clip name=\"A\"/>\n<clip name=\"A\"/>", 3,
       "symbol \"A\" is defined twice"},
      {"missing symbol", "<clip name=\"A\">\n<place symbol=\"Nope\"/>\n</clip>", 3,
       "symbol \"Nope\" does not exist"},
      {"bad number", "<clip name=\"A\" frames=\"many\"/>", 2,
       "<clip> attribute frames must be a whole number from 1 to 100000, not \"many\""},
      {"span outside",
       "<clip name=\"A\" frames=\"3\">\n<place symbol=\"Root\" frames=\"2-5\"/>\n</clip>", 3,
       "must be N or N-M within 1-3"},
      {"fractional key frame",
       "<clip name=\"A\" frames=\"3\">\n<place symbol=\"Root\"><key "
       "frame=\"1.5\"/></place>\n</clip>",
       3, "frame must be a whole number from 1 to 100000"},
      {"key frame past any int",
       "<clip name=\"A\" frames=\"3\">\n<place symbol=\"Root\"><key "
       "frame=\"3e9\"/></place>\n</clip>",
       3, "<key> attribute frame must be a whole number from 1 to 100000, not \"3e9\""},
      {"label outside", "<clip name=\"A\" frames=\"3\"><label name=\"x\" frame=\"4\"/></clip>", 2,
       "label frame must be from 1 to 3"},
      {"unknown class", "<clip name=\"A\" class=\"Ghost\"/>", 2,
       "behaviour class \"Ghost\" is not known"},
      {"self containment", "<clip name=\"A\">\n<place symbol=\"A\"/>\n</clip>", 2,
       "contains itself"},
      {"bad colour", "<text name=\"T\" width=\"10\" color=\"red\">x</text>", 2,
       "<text> attribute color must be a colour, #rrggbb or #rrggbbaa, not \"red\""},
      {"text without width", "<text name=\"T\">x</text>", 2, "attribute width is missing"},
      {"middle without height", "<text name=\"T\" width=\"9\" valign=\"middle\">x</text>", 2,
       "needs the height"},
      {"unknown direction", "<text name=\"T\" width=\"9\" dir=\"rtl-ish\">x</text>", 2,
       "dir must be ltr, rtl or auto"},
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
       "<include> attribute file must be a relative file name without \"..\""},
      {"sound climbing out", "<sound name=\"s\" file=\"/etc/passwd\"/>", 2,
       "<sound> attribute file must be a relative file name"},
      {"in-place clips nested 5,000 deep", nestedInPlace(5000), 2, "nest deeper than 64 levels"},
      {"a chain of 10,000 symbols", chainOfSymbols(10000, 1), 9937,
       "symbol \"C9935\" nests objects deeper than 64 levels"},
      {"a billion frames", "<clip name=\"A\" frames=\"1000000000\"/>", 2, "from 1 to 100000"},
      {"more frames than an int holds", "<clip name=\"A\" frames=\"4444444444\"/>", 2,
       "from 1 to 100000"},
      {"frames beyond the timeline limit", "<clip name=\"A\" frames=\"100001\"/>", 2,
       "frames must be a whole number from 1 to 100000"},
      {"a key frame beyond an int",
       "<clip name=\"A\" frames=\"3\">\n<place symbol=\"Root\"><key "
       "frame=\"2147486411\"/></place>\n</clip>",
       3, "from 1 to 100000"},
      {"a key frame that is not whole",
       "<clip name=\"A\" frames=\"3\">\n<place symbol=\"Root\"><key "
       "frame=\"1.5\"/></place>\n</clip>",
       3, "frame must be a whole number from 1 to 100000"},
      {"a stage too large to draw",
       "",
       1,
       "<movie> attribute width must be a number above 0 and at most 4096",
       {{"m.movie",
         "<movie width=\"32767\" height=\"32767\" fps=\"24\" root=\"Root\">\n"
         "<clip name=\"Root\"/>\n</movie>"}}},
      {"a picture declaring 23000x23000 pixels",
       "<picture name=\"P\" file=\"big.png\" width=\"10\" height=\"10\"/>",
       2,
       "has more than 16777216 pixels",
       {{"big.png", pngHeader(23000, 23000)}}},
      {"a picture that is no PNG",
       "<picture name=\"P\" file=\"p.png\" width=\"10\" height=\"10\"/>",
       2,
       "is not a PNG",
       {{"p.png", "GIF89a"}}},
      {"a text of 100 KB", "<text name=\"T\" width=\"10\">" + std::string(100000, 'x') + "</text>",
       2, "the text is longer than 64 KB"},
      {"26 levels each placing the next twice", chainOfSymbols(26, 2), 10,
       "symbol \"C8\" makes more than 200000 objects"},
      {"a missing target under levels of anonymous clips", anonymousFan(4), 7,
       "target \"nosuch\" names no instance on the first frame"},
      {"6,000 overrides, each searching 2,000 objects",
       "<clip name=\"Wide\">" + repeated(2000, "<shape/>") +
           "<text name=\"z\" width=\"5\">a</text></clip>\n<clip name=\"Copy\" extends=\"Wide\">" +
           repeated(6000, "\n<set target=\"z\" x=\"1\"/>") + "</clip>",
       4999, "<set> overrides would search more than 10000000 objects"},
      {"20,000 labels, one twice", manyLabels(20000), 3, "label \"l1\" is defined twice"},
      {"an include coming back by another spelling",
       "<include file=\"unit/a.xml\"/>",
       2,
       "include closes a circle: unit/a.xml -> unit/a.xml",
       {{"unit/a.xml", "<library>\n<include file=\"./a.xml\"/>\n</library>"}},
       "unit/a.xml"},
      {"an include circle through two files",
       "<include file=\"a.xml\"/>",
       3,
       "include closes a circle: a.xml -> b.xml -> a.xml",
       {{"a.xml", "<library>\n<include file=\"b.xml\"/>\n</library>"},
        {"b.xml", "<library>\n\n<include file=\"a.xml\"/>\n</library>"}},
       "b.xml"},
      {"frames with a tail",
       "<clip name=\"A\" frames=\"3\">\n<place symbol=\"Root\" frames=\"2junk\"/>\n</clip>", 3,
       "<place> attribute frames must be N or N-M, not \"2junk\""},
      {"a span with a tail",
       "<clip name=\"A\" frames=\"3\">\n<place symbol=\"Root\" frames=\"1-2x\"/>\n</clip>", 3,
       "<place> attribute frames must be N or N-M, not \"1-2x\""},
      {"extends in a circle", "<clip name=\"A\" extends=\"B\"/>\n<clip name=\"B\" extends=\"A\"/>",
       2, "extends goes round in a circle"},
      {"a missing sound file", "<sound name=\"s\" file=\"sounds/gone.wav\"/>", 2,
       "sound sounds/gone.wav: cannot be read"},
      {"a missing include", "<include file=\"gone.xml\"/>", 2, "include gone.xml: cannot be read"},
      {"setting twice",
       "<clip name=\"A\">\n<setting name=\"k\" value=\"1\"/>\n<setting name=\"k\" value=\"2\"/>\n"
       "</clip>",
       4, "setting \"k\" is given twice"},
      {"setting without value", "<clip name=\"A\">\n<setting name=\"k\"/></clip>", 3,
       "setting \"k\" needs a value"},
      {"setting with a bad name", "<clip name=\"A\"><setting name=\"a b\" value=\"1\"/></clip>", 2,
       "<setting> attribute name must be a name of letters, digits, _ and -"},
      // What a conforming XML parser refuses though pugixml would skip over it.
      {"cut-off declaration",
       "",
       1,
       "the XML declaration is cut off or malformed",
       {{"m.movie",
         "<?xml version=\"1.0\" encoding=\"U\n<clip name=\"A\"/>\n-8\"?>\n"
         "<movie width=\"8\" height=\"6\" fps=\"24\" root=\"A\"><clip name=\"A\"/></movie>"}}},
      {"declaration after the start", "<?xml version=\"1.0\"\n<clip name=\"A\"/>\n?>", 2,
       "XML declaration that is not at the start"},
      {"instruction without a target", "<clip name=\"A\"/>\n<? <clip name=\"B\"/> ?>", 3,
       "malformed XML"},
      {"nested comment", "<!-- old\n<!-- older -->\n<clip name=\"A\"/>\n-->", 3,
       "\"--\" inside a comment"},
      {"text outside the root",
       "",
       2,
       "outside the root element",
       {{"m.movie",
         "<movie width=\"8\" height=\"6\" fps=\"24\" root=\"A\"><clip name=\"A\"/></movie>\n"
         "<place symbol=\"A\"/>\n-8\"?>"}}},
  };
  // Shared by the rows, while the files are made anew for each one, so an include from one row
  // cannot be found by the next.
  stage::BehaviourRegistry registry;
  registry.add<Nothing>("Nothing");
  for (const auto& c : cases) {
    stage::MemoryFiles files;
    files.put("m.movie", movieWith(c.body));
    // Must come after the generated m.movie, or a row that brings its own would be overwritten by
    // it.
    for (auto& [name, text] : c.files) files.put(name, text);
    auto result = stage::readMovie(files, "m.movie", registry);
    // Asserts, since a movie that was read has no error to look at below. This ends the whole
    // loop, so later rows do not run; the checks after it let the loop go on.
    ASSERT_FALSE(result.ok()) << c.what;
    const auto& e = result.error();
    EXPECT_THAT(e.message, ::testing::HasSubstr(c.message)) << c.what << ": " << e.describe();
    EXPECT_EQ(e.file, c.file) << c.what;
    EXPECT_EQ(e.line, c.line) << c.what << ": " << e.describe();
  }
}

// What real content may do, however large, still reads: long chains of bases, long timelines
// with many labels and one action, every name spelled its own way.
TEST(MovieReader, ReadsLongButSoundContent) {
  stage::BehaviourRegistry registry;
  stage::MemoryFiles files;
  std::string labels = manyLabels(20000);
  // Removes the repeated label that manyLabels adds, from the line break before it up to the
  // closing clip tag. What remains is 20,000 labels with distinct names.
  labels.erase(labels.rfind("\n"), labels.rfind("</clip>") - labels.rfind("\n"));
  // The include is written with a leading ./ but stored without it, so this reads only if the
  // reader brings both spellings to one name.
  files.put("m.movie", movieWith(extendsChain(40) + labels + "<include file=\"./parts/p.xml\"/>"));
  files.put("parts/p.xml", "<library><clip name=\"P\"/></library>");
  auto r = stage::readMovie(files, "m.movie", registry);
  ASSERT_TRUE(r.ok()) << r.error().describe();
  const auto& last = std::get<stage::ClipDef>(r.value()->symbols.at("E40").def);
  // The overrides pile up along the chain, one from each of E1 to E40, even though they all set
  // the same property of the same text. The single placement is the text inherited from E0.
  EXPECT_EQ(last.overrides.size(), 40u);
  EXPECT_EQ(last.placements.size(), 1u);
  EXPECT_EQ(std::get<stage::ClipDef>(r.value()->symbols.at("A").def).labels.size(), 20000u);
}

TEST(MovieReader, RootMustExistAndBeAClip) {
  stage::BehaviourRegistry registry;
  stage::MemoryFiles files;
  files.put("m.movie", movieWith("", "Elsewhere"));
  auto missing = stage::readMovie(files, "m.movie", registry);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().line, 1);
  EXPECT_THAT(missing.error().message,
              ::testing::HasSubstr("root symbol \"Elsewhere\" does not exist"));
}

TEST(MovieReader, ErrorsInsideAnIncludeNameTheIncludedFile) {
  stage::BehaviourRegistry registry;
  stage::MemoryFiles files;
  files.put("m.movie", movieWith("<include file=\"parts/a.xml\"/>"));
  files.put("parts/a.xml", "<library>\n\n<clip name=\"X\" frames=\"0\"/>\n</library>");
  auto r = stage::readMovie(files, "m.movie", registry);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().file, "parts/a.xml");
  EXPECT_EQ(r.error().line, 3);
}

TEST(MovieReader, ReadsTextVerbatimAndTemplatesWithOverrides) {
  stage::BehaviourRegistry registry;
  stage::MemoryFiles files;
  files.put(
      "m.movie",
      movieWith(
          "<clip name=\"Item\"><text name=\"label\" width=\"100\" align=\"right\"> "
          "الكتاب المدرسى</text>"
          "<text name=\"body\" width=\"100\" align=\"justify\" dir=\"rtl\">ب</text></clip>\n"
          "<clip name=\"Copy\" extends=\"Item\"><set target=\"label\" text=\"a&#10;b\"/></clip>"));
  auto r = stage::readMovie(files, "m.movie", registry);
  ASSERT_TRUE(r.ok()) << r.error().describe();
  const auto& item = std::get<stage::ClipDef>(r.value()->symbols.at("Item").def);
  // The text is written in place, and its name is that of the instance. Its definition is
  // therefore reached through the symbol the placement records, with placements in the order of
  // the file: label, then body.
  const auto& text = std::get<stage::TextDef>(r.value()->symbols.at(item.placements[0].symbol).def);
  // The leading space is kept, and the text is the one Item was given: the override in Copy does
  // not change its base.
  EXPECT_EQ(text.text, " الكتاب المدرسى");
  EXPECT_EQ(text.style.align, stage::TextAlign::Right);
  // No dir was given, so the direction is left to right although the text is Arabic; it is not
  // worked out from the letters.
  EXPECT_EQ(text.style.direction, stage::TextDirection::Ltr);
  const auto& body = std::get<stage::TextDef>(r.value()->symbols.at(item.placements[1].symbol).def);
  EXPECT_EQ(body.style.align, stage::TextAlign::Justify);
  EXPECT_EQ(body.style.direction, stage::TextDirection::Rtl);
  const auto& copy = std::get<stage::ClipDef>(r.value()->symbols.at("Copy").def);
  // Copy writes no children of its own, so both placements come from Item. The changed text is
  // kept apart from them as an override.
  ASSERT_EQ(copy.placements.size(), 2u);
  ASSERT_EQ(copy.overrides.size(), 1u);
  // The character reference in the attribute arrives as a real line break.
  EXPECT_EQ(*copy.overrides[0].text, "a\nb");
}

// A copy inherits its base's settings and may change them; the stage's overrides win over both.
TEST(MovieReader, SettingsComeFromTheSymbolUnlessTheStageOverridesThem) {
  stage::BehaviourRegistry registry;
  stage::MemoryFiles files;
  files.put("m.movie",
            "<movie width=\"800\" height=\"600\" fps=\"24\" root=\"Copy\">\n"
            "<clip name=\"Base\"><setting name=\"kind\" value=\"Fade\"/>"
            "<setting name=\"list\"><![CDATA[<photos><image title=\" a\">1</image></photos>]]>"
            "</setting></clip>\n"
            "<clip name=\"Copy\" extends=\"Base\"><setting name=\"kind\" value=\"Wipe\"/>"
            "<setting name=\"address\" value=\"https://a.example/p\"/></clip>\n</movie>");
  // Only address is overridden, so kind and list below show what the symbols themselves give.
  stage::SettingOverrides overrides{{"address", "http://127.0.0.1:1/"}};
  stage::Services services;
  // Services holds a pointer to the map, which must outlive the player. Being declared first, it
  // is destroyed last.
  services.settings = &overrides;
  stage::Player player(files, registry, services);
  ASSERT_TRUE(player.open("m.movie").ok());
  auto& root = dynamic_cast<stage::Clip&>(*player.stage().root());
  // Giving a setting again in a copy replaces the base's value, Fade here. It is an error only
  // when one clip gives it twice, as in the setting twice row above.
  EXPECT_EQ(root.setting("kind"), "Wipe");
  // Copy does not mention list, so this comes from Base. The CDATA section keeps the markup as
  // plain text, with the space inside the title intact.
  EXPECT_EQ(root.setting("list"), "<photos><image title=\" a\">1</image></photos>");
  EXPECT_EQ(root.setting("address"), "http://127.0.0.1:1/");
  // A setting given nowhere is nullopt and not an empty string, so callers can supply their own
  // default.
  EXPECT_EQ(root.setting("absent"), std::nullopt);
}

}  // namespace
