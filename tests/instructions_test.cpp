// The instructions screen: its opening plays once and rests on the page of text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/driver_session.h"

namespace {

using testing_support::DriverSession;

const std::string kScreen = "**/@help_77";

// Every text block of the page, with the text it shows.
const std::vector<std::pair<std::string, std::string>> kBlocks = {
    {"heading", "تعليمــات"},
    {"line_1",
     ".صمم هذا البرنامج ليعمل على أكثر من نظام تشغيل وأكثر من جهاز، وتنتقل بين أقسامه بأزرار "
     "الشريط العلوى"},
    {"line_2", ".يعمل على ويندوز وأندرويد، وعلى الأجهزة اللوحية والهواتف والحواسب المحمولة"},
    {"line_3",
     "فى الكتاب المدرسى اضغط على صورة صغيرة لعرض صفحتها، وتنقل بين الصفحات بزرى التالى والسابق\n"
     ".وكبر الصفحة أو صغرها، واسحبها بالمؤشر لتحريكها"},
    {"line_4",
     "تضم الوحدة ملخصا للدروس تقلب صفحاته بزرى التالى والسابق، وأسئلة صواب وخطأ\n"
     ".واختيار من متعدد تجيب عنها بالضغط على العلامة أو الإجابة التى تختارها"},
    {"credit", ".Velnora أنتج البرنامج فريق إنتاج البرمجيات التعليمية بمقر شركة"},
    {"contactLabel", ": التواصل معنا"},
    {"webAddress", "www.velnora.example"},
    {"separator", ","},
    {"mailAddress", "info@velnora.example"},
    {"unitLabel", "الوحدة الثانية"},
};

// Each test gets a fixture of its own, so each starts from a new session with the screen just
// opened.
class InstructionsScreen : public ::testing::Test {
 protected:
  void SetUp() override { d.click("button_3"); }
  DriverSession d{{"--os", "Linux"}};
};

TEST_F(InstructionsScreen, OpeningPlaysWithoutTextThenThePageShowsAndStays) {
  // The frame is checked before each advance, so the 39 rounds look at frames 1 to 39 and leave
  // the screen on 40.
  for (int frame = 1; frame <= 39; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_EQ(d.frame(kScreen), frame);
    // Asks that the block does not exist at all, which is stricter than being off the stage.
    for (const auto& [name, text] : kBlocks) EXPECT_FALSE(d.exists(kScreen + "/" + name)) << name;
    d.advance(1);
  }
  ASSERT_EQ(d.frame(kScreen), 40);
  for (const auto& [name, text] : kBlocks) {
    EXPECT_EQ(d.text(kScreen + "/" + name), text) << name;
    EXPECT_EQ(d.find(kScreen + "/" + name)["onStage"], true) << name;
  }
  // A timeline that looped over these 40 frames would be on frame 20 after 100 more; still being
  // on 40 shows that it stopped.
  d.advance(100);
  EXPECT_EQ(d.frame(kScreen), 40);
  EXPECT_EQ(d.find(kScreen)["playing"], false);
}

TEST_F(InstructionsScreen, TwoWheelsTurnDuringTheOpening) {
  d.advance(4);
  // Read on frame 5 and compared on frame 20, both inside the opening. The test asks only that
  // each angle has changed, not which way or how far the wheel turns.
  double early[] = {d.find(kScreen + "/wheel_1")["rotation"],
                    d.find(kScreen + "/wheel_2")["rotation"]};
  d.advance(15);
  EXPECT_NE(d.find(kScreen + "/wheel_1")["rotation"].get<double>(), early[0]);
  EXPECT_NE(d.find(kScreen + "/wheel_2")["rotation"].get<double>(), early[1]);
  // Only 20 frames of the opening are left at this point, so 30 more reach the resting page, where
  // both wheels must still be.
  d.advance(30);
  EXPECT_EQ(d.find(kScreen + "/wheel_1")["onStage"], true);
  EXPECT_EQ(d.find(kScreen + "/wheel_2")["onStage"], true);
}

}  // namespace
