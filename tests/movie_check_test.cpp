// The authors' checker: the real unit passes; a text running out of its box, or a broken file,
// is reported and fails; with --layout, overlapping texts and drawings off the stage fail too.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/driver_session.h"
#include "tests/program_command.h"
#include "tools/process.h"

namespace {

tools::Finished check(const std::string& appDir, std::vector<std::string> args = {}) {
  args.insert(args.begin(), {"--app-dir", appDir});
  return tools::runToEnd({testing_support::programCommand(CHECK_PATH, std::move(args))});
}

TEST(MovieCheck, TheUnitAndTheTextbookFitEveryTextInItsBoxAndKeepItReadable) {
  // The textbook's screen too, in every state of its buttons: its hint and the turn buttons'
  // hover were once 4.1:1.
  for (const char* movie : {"unit.movie", "book_u2_all.movie"}) {
    tools::Finished r = check(DIST_DIR, {movie});
    EXPECT_EQ(r.status, 0) << movie << "\n" << r.output;
    EXPECT_NE(r.output.find(" 0 running out of their box, 0 below 4.5:1 contrast, 0 controls "
                            "without a name"),
              std::string::npos)
        << movie << "\n"
        << r.output;
  }
}

// A mark that shows only its picture says nothing to a screen reader; its label, or the words a
// button shows, name it. A button nothing arms is a drawing and needs no name.
TEST(MovieCheck, ReportsAControlWithoutAName) {
  testing_support::AppDirCopy app{
      {{"unit.movie", R"xml(<movie width="800" height="600" fps="24" root="Widget">
<button name="Bare"><up><shape><circle cx="20" cy="20" r="20" fill="#1f7a3a"/></shape></up></button>
<button name="Labelled" label="علامة العبارة الخطأ"><up><shape><circle cx="20" cy="20" r="20" fill="#b3261e"/></shape></up></button>
<button name="Worded"><up><text width="100" font="Simplified Arabic" size="20">تالى</text></up></button>
<clip name="Widget" frames="3" class="TfAnswerWidget">
<place symbol="Bare" name="btwr" x="100" y="100"/>
<place symbol="Labelled" name="bterr" x="200" y="100"/>
<place symbol="Bare" name="halo" x="300" y="100"/>
</clip>
</movie>)xml"}}};
  tools::Finished r = check(app.dir());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("unit.movie: Widget: the mark at btwr has no name"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("at bterr"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("at halo"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(", 1 controls without a name"), std::string::npos) << r.output;
}

// White on light brown was the drip picture's fault; a label shown only under the pointer counts
// as much as one always shown; a gradient beneath is not one plain fill and is left alone.
TEST(MovieCheck, ReportsATextTooFaintOnThePlainFillBeneathIt) {
  testing_support::AppDirCopy app{
      {{"unit.movie", R"xml(<movie width="800" height="600" fps="24" root="Root">
<button name="Pill">
<up><shape><rect x="0" y="0" w="200" h="60" fill="#ffffff"/></shape></up>
<over><shape><rect x="0" y="0" w="200" h="60" fill="#ffffff"/></shape><text name="hint" width="200" font="Simplified Arabic" size="20" color="#aaaaaa">تالى</text></over>
</button>
<clip name="Root">
<shape><rect x="0" y="0" w="400" h="300" fill="#b98d5e"/><rect x="0" y="300" w="400" h="300" fill="linear(0 300 0 600 #ffffff #b98d5e)"/></shape>
<text name="faint" x="10" y="10" width="300" font="Simplified Arabic" size="20" color="#ffffff">نقاط الماء</text>
<text name="dark" x="10" y="100" width="300" font="Simplified Arabic" size="20" color="#2b1d0e">جذور النبات</text>
<text name="onGradient" x="10" y="400" width="300" font="Simplified Arabic" size="20" color="#ffffff">مجرى</text>
<place symbol="Pill" name="pill" x="500" y="10"/>
</clip>
</movie>)xml"}}};
  tools::Finished r = check(app.dir());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("at faint in #ffffff on #b98d5e has contrast 3.0:1"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("\"تالى\" at pill/"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("at dark"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("onGradient"), std::string::npos) << r.output;
}

// A cut-off declaration used to swallow every line up to the next "?>" without a word.
TEST(MovieCheck, ReportsXmlThatACutOffDeclarationSwallowed) {
  testing_support::AppDirCopy app{
      {{"unit.movie",
        "<movie width=\"800\" height=\"600\" fps=\"24\" root=\"Root\">\n"
        "<include file=\"parts/items.xml\"/>\n<clip name=\"Root\"/>\n</movie>"},
       {"parts/items.xml",
        "<?xml version=\"1.0\" encoding=\"U    <place symbol=\"A\" frames=\"1\"/>\n"
        "    <place symbol=\"A\" frames=\"2\"/>-8\"?>\n<library><clip name=\"A\"/></library>"}}};
  tools::Finished r = check(app.dir());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("parts/items.xml:1: malformed XML: the XML declaration is cut off"),
            std::string::npos)
      << r.output;
}

TEST(MovieCheck, ReportsATextRunningOutOfItsBoxOnTheFrameItShows) {
  testing_support::AppDirCopy app{
      {{"unit.movie", R"(<movie width="800" height="600" fps="24" root="Root">
<clip name="Root" frames="2">
<text name="ok" width="400" font="Simplified Arabic" size="20">.نص قصير</text>
<text name="long" frames="2" width="60" font="Simplified Arabic" size="20">.هذه جملة أطول من صندوقها بكثير</text>
</clip>
</movie>)"}}};
  tools::Finished r = check(app.dir());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("Root frame 2: text"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("in a box of 60"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("frame 1:"), std::string::npos) << r.output;
}

TEST(MovieCheck, ReportsATextTallerThanTheHeightItIsGiven) {
  testing_support::AppDirCopy app{
      {{"unit.movie", R"(<movie width="800" height="600" fps="24" root="Root">
<clip name="Root">
<text name="roomy" width="400" height="60" font="Simplified Arabic" size="20">.سطر&#10;.سطر</text>
<text name="short" width="400" height="40" font="Simplified Arabic" size="20">.سطر&#10;.سطر</text>
</clip>
</movie>)"}}};
  tools::Finished r = check(app.dir());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("at short is 50 high in a box of 40"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("at roomy"), std::string::npos) << r.output;
}

// "6600" ended a line and "كيلومتر" began the next: the reader meets the unit alone. A no-break
// space keeps them together. A justified line of one long word has nothing to lengthen.
TEST(MovieCheck, ReportsAUnitPartedFromItsNumberAndAJustifiedLineThatCannotFill) {
  testing_support::AppDirCopy app{
      {{"unit.movie", R"(<movie width="800" height="600" fps="24" root="Root">
<clip name="Root">
<text name="parted" width="110" font="Simplified Arabic" size="22" wrap="true">يزيد طوله على 6600 كيلومتر</text>
<text name="joined" y="100" width="120" font="Simplified Arabic" size="22" wrap="true">يزيد طوله على 6600&#160;كيلومتر</text>
<text name="full" y="200" width="240" font="Simplified Arabic" size="22" wrap="true" dir="rtl" align="justify">يعد نهر النيل المصدر الرئيسى للمياه فى مصر.</text>
<text name="short" y="300" width="150" font="Arial" size="22" wrap="true" align="justify">Nile Mediterranean</text>
</clip>
</movie>)"}}};
  tools::Finished r = check(app.dir());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("at parted is broken between \"6600\" and its unit \"كيلومتر\": join "
                          "them with a no-break space"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("at short is justified, but its line 1 is"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("at joined"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("at full"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(", 2 with lines set badly"), std::string::npos) << r.output;
}

// A page: a clip placed at an offset holds labels and a drawing; what counts is where they stand
// on the stage, and texts that only touch do not overlap.
constexpr const char* kPage = R"(<movie width="600" height="850" fps="24" root="Page">
<clip name="Page">
<shape><rect x="0" y="0" w="600" h="850" fill="#fbf7ee"/></shape>
<text name="top" x="40" y="40" width="200" height="30" size="20">one</text>
<text name="touching" x="40" y="70" width="200" height="30" size="20">two</text>
<text name="over" x="200" y="90" width="100" height="30" size="20">three</text>
<clip name="group" x="500" y="700">
<shape name="fits"><rect x="0" y="0" w="100" h="150" fill="#cfe3f2"/></shape>
<shape name="wide" frames="1"><rect x="50" y="0" w="60" h="20" fill="#cfe3f2"/></shape>
<text name="label" x="0" y="0" width="90" size="16">label</text>
</clip>
</clip>
</movie>)";

TEST(MovieCheck, LayoutReportsOverlappingTextsAndDrawingsOffTheStage) {
  testing_support::AppDirCopy app{{{"page.movie", kPage}}};
  tools::Finished plain = check(app.dir(), {"page.movie"});
  EXPECT_EQ(plain.status, 0) << "layout rules are asked for: " << plain.output;

  tools::Finished r = check(app.dir(), {"--layout", "page.movie"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("texts \"two\" at touching and \"three\" at over overlap"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("shape at group/wide (550.0, 700.0, 60.0 x 20.0) reaches outside"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("at top and"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("group/fits"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("at label"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(", 2 overlapping or outside the stage"), std::string::npos) << r.output;
}

// A figure's frame, rounded, clips the rest of its own shape; what other shapes draw, strokes
// included, and its labels, with a margin, must stay inside that outline. No label's letters lie
// across a line (a dashed one too), but a leader may run up to the label it names, and a path's
// move from one run of lines to the next draws nothing a label could lie across.
constexpr const char* kFigures = R"(<movie width="600" height="850" fps="24" root="Page">
<clip name="Page">
<clip name="figure" x="100" y="100">
<shape name="frame"><rect x="0" y="0" w="200" h="100" r="10" fill="#f7f3e8" clip="true"/><rect x="-20" y="-20" w="60" h="60" fill="#cfe3f2"/></shape>
<shape name="inside"><rect x="4" y="4" w="192" h="92" fill="#cfe3f2"/></shape>
<shape name="corner"><rect x="0" y="40" w="20" h="60" fill="#a9cf8a"/></shape>
<shape name="stroke"><line x1="20" y1="99" x2="180" y2="99" stroke="#2f6fb0" stroke-width="4"/></shape>
<text name="clear" x="40" y="20" width="100" size="16">clear</text>
<text name="touching" x="150" y="2" width="40" size="16">touching</text>
<shape name="river"><line x1="10" y1="58" x2="190" y2="58" stroke="#2f6fb0" stroke-width="3"/><line x1="72" y1="80" x2="110" y2="88" stroke="#333333" stroke-width="1"/></shape>
<text name="crossed" x="120" y="50" width="60" size="16">crossed</text>
<text name="named" x="20" y="70" width="60" size="16">named</text>
</clip>
<clip name="figure" x="100" y="400">
<shape name="unframed"><rect x="0" y="0" w="200" h="100" fill="#f7f3e8"/></shape>
</clip>
<clip name="figure" x="100" y="600">
<shape name="borders"><rect x="0" y="0" w="200" h="100" r="10" fill="#f7f3e8" clip="true"/><path d="M10,30 L30,30 M170,30 L190,30 M20,70 L26,70 M30,70 L36,70 M40,70 L46,70 M50,70 L56,70 M60,70 L66,70 M70,70 L76,70 M80,70 L86,70 M90,70 L96,70 M100,70 L106,70 M110,70 L116,70" stroke="#6b4f2e" stroke-width="1"/></shape>
<text name="between" x="50" y="20" width="100" size="16">between</text>
<text name="dashed" x="40" y="60" width="80" size="16">dashed</text>
</clip>
</clip>
</movie>)";

TEST(MovieCheck, LayoutReportsWhatAFigureDrawsOutsideItsFrame) {
  testing_support::AppDirCopy app{{{"figures.movie", kFigures}}};
  tools::Finished r = check(app.dir(), {"--layout", "figures.movie"});
  EXPECT_NE(r.status, 0);
  for (const char* fault :
       {"shape at figure/corner", "shape at figure/stroke", "text \"touching\" at figure/touching",
        "figure at figure has no frame that clips it",
        "at figure/crossed (220.7, 154.0, 54.3 x 11.8) lies across a line of the shape at "
        "figure/river",
        "text \"dashed\" at figure/dashed"}) {
    EXPECT_NE(r.output.find(fault), std::string::npos) << fault << "\n" << r.output;
  }
  for (const char* fine :
       {"figure/frame", "figure/inside", "at figure/clear", "at figure/named", "figure/between"}) {
    EXPECT_EQ(r.output.find(fine), std::string::npos) << fine << "\n" << r.output;
  }
  EXPECT_NE(r.output.find(", 6 overlapping or outside the stage"), std::string::npos) << r.output;
}

TEST(MovieCheck, ReportsABrokenFileWithItsLine) {
  testing_support::AppDirCopy app{
      {{"unit.movie",
        "<movie width=\"800\" height=\"600\" fps=\"24\" root=\"Root\">\n"
        "<clip name=\"Root\"><place symbol=\"Gone\"/></clip>\n</movie>"}}};
  tools::Finished r = check(app.dir());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("unit.movie:2: symbol \"Gone\" does not exist"), std::string::npos)
      << r.output;
}

// For authors at work: the report again on every save, a broken file and then the mend.
TEST(MovieCheck, WatchingReportsAgainOnEverySave) {
  const std::string good =
      "<movie width=\"800\" height=\"600\" fps=\"24\" root=\"Root\">\n<clip "
      "name=\"Root\"/>\n</movie>";
  testing_support::AppDirCopy app{{{"unit.movie", good}}};
  tools::LineProcess checker(
      testing_support::programCommand(CHECK_PATH, {"--app-dir", app.dir(), "--watch"}),
      tools::Child::Streams::PipeAll);
  // The next line that says something; empty once the checker is gone or silent for a minute.
  auto nextReport = [&] {
    std::optional<std::string> line;
    while ((line = checker.readLine(60000)) && line->empty()) {
    }
    return line.value_or("");
  };
  EXPECT_NE(nextReport().find("1 movie(s)"), std::string::npos);
  auto save = [&](const std::string& text) {
    std::ofstream(app.dir() + "/unit.movie", std::ios::binary | std::ios::trunc) << text;
  };
  save(
      "<movie width=\"800\" height=\"600\" fps=\"24\" root=\"Root\">\n"
      "<clip name=\"Root\"><place symbol=\"Gone\"/></clip>\n</movie>");
  std::string line = nextReport();
  EXPECT_NE(line.find("unit.movie:2: symbol \"Gone\" does not exist"), std::string::npos) << line;
  save(good);
  line = nextReport();
  EXPECT_NE(line.find("1 movie(s)"), std::string::npos) << line;
  checker.child().stop(SIGTERM);
}

}  // namespace
