// The unit summary pager, driven as a pupil turns its pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/driver_session.h"

namespace {

using testing_support::DriverSession;
using testing_support::json;

const std::string kPager = "**/@Symbol1_16";
const std::string kNext = kPager + "/button_22";
const std::string kPrevious = kPager + "/button_23";

const std::string kLessonOne = "الدرس الأول";
const std::string kLessonTwo = "الدرس الثانى";
const std::string kLessonThree = "الدرس الثالث";

int stopAllCount(const json& sounds) {
  int n = 0;
  for (const auto& e : sounds["log"]) n += e["event"] == "stopAll";
  return n;
}

class SummaryPager : public ::testing::Test {
 protected:
  void SetUp() override {
    d.click("button_1");
    d.advance(2);
  }
  int page() { return d.frame(kPager); }

  DriverSession d{{"--os", "Linux"}};
};

TEST_F(SummaryPager, OpensOnPageOneWithNoPageBefore) {
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(d.find(kPager)["playing"], false);
  EXPECT_EQ(d.text(kPager + "/unitLabel"), "الوحدة الثانية");
  EXPECT_EQ(d.text(kPager + "/textField_21"), kLessonOne);
  EXPECT_EQ(d.text(kPager + "/lessonTitle"), "\"نهر النيل\"");
  EXPECT_FALSE(d.exists(kPrevious));
  EXPECT_EQ(d.find(kNext)["reachable"], true);
}

TEST_F(SummaryPager, NextShowsItsLabelOnlyUnderThePointerAndWhenPressed) {
  auto labelShown = [&](const std::string& state) {
    json j = d.send("find " + kNext + "/" + state + "/label");
    return j.value("ok", false) && j["onStage"] == true && j["text"] == "تالى";
  };
  d.send("move 5 795");
  EXPECT_FALSE(labelShown("#1"));
  EXPECT_FALSE(labelShown("#2"));
  EXPECT_FALSE(d.exists(kNext + "/#0/label"));  // the up state is the picture alone
  d.send("move 100 754");
  EXPECT_TRUE(labelShown("#1"));
  d.send("press " + kNext);
  EXPECT_TRUE(labelShown("#2"));
  d.send("release " + kNext);
  EXPECT_EQ(page(), 2);
}

TEST_F(SummaryPager, EachPressTurnsOnePageWithoutWrapping) {
  struct Step {
    std::string button;
    int page;
    std::string heading;
  };
  const std::vector<Step> steps = {
      {kNext, 2, kLessonOne},     {kNext, 3, kLessonOne},       {kNext, 4, kLessonTwo},
      {kNext, 5, kLessonTwo},     {kNext, 6, kLessonThree},     {kPrevious, 5, kLessonTwo},
      {kNext, 6, kLessonThree},   {kNext, 7, kLessonThree},     {kNext, 8, kLessonThree},
      {kNext, 8, kLessonThree},   {kPrevious, 7, kLessonThree}, {kPrevious, 6, kLessonThree},
      {kPrevious, 5, kLessonTwo}, {kPrevious, 4, kLessonTwo},   {kPrevious, 3, kLessonOne},
      {kPrevious, 2, kLessonOne}, {kPrevious, 1, kLessonOne},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1) + " to page " + std::to_string(s.page));
    EXPECT_EQ(d.click(s.button)["hit"].is_string(), true);
    d.advance(3);  // the pager rests on its page
    EXPECT_EQ(page(), s.page);
    EXPECT_EQ(d.find(kPager)["playing"], false);
    EXPECT_EQ(d.text(kPager + "/textField_21"), s.heading);
  }
  EXPECT_FALSE(d.exists(kPrevious));  // back on page 1
}

TEST_F(SummaryPager, PageFourShowsLessonTwoWithItsFigureAndCaption) {
  for (int i = 0; i < 3; ++i) d.click(kNext);
  ASSERT_EQ(page(), 4);
  EXPECT_EQ(d.text(kPager + "/textField_21"), kLessonTwo);
  EXPECT_EQ(d.text(kPager + "/lessonTitle"), "\"المياه الجوفية والأمطار\"");
  EXPECT_EQ(d.text(kPager + "/figure"), "55.5 ");
  EXPECT_EQ(d.text(kPager + "/caption"), ".قطاع فى خزان الحجر الرملى النوبى تحت إحدى الواحات");
  d.click(kNext);
  EXPECT_FALSE(d.exists(kPager + "/figure"));
  EXPECT_FALSE(d.exists(kPager + "/caption"));
}

// Arabic reads a picture's steps from the right: the lake before the dam, the torrent from the
// mountains to its tank, the uses of water in the lesson's order, the sea before the plant before
// the water fit to drink; and the water left very salty goes back to the sea (a heap of salt once
// stood where that is taught).
TEST_F(SummaryPager, PicturesReadFromTheRight) {
  struct Case {
    int page;
    std::vector<std::string> labelsFromTheRight;
  };
  const Case cases[] = {
      {2, {"بحيرة ناصر", "السد العالى", "مجرى النيل"}},
      {5, {"جبال", "سد لحجز المياه", "خزان مياه"}},
      {6, {"الزراعة", "المنازل والصناعة"}},
      {8, {"مياه البحر", "محطة التحلية", "مياه صالحة للشرب"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    while (page() < c.page) d.click(kNext);
    json tree = d.send("tree " + kPager + "/picture");
    auto middleOf = [&](const std::string& words) {
      for (const auto& child : tree["children"]) {
        if (child["text"] == words) {
          return child["bounds"][0].get<double>() + child["bounds"][2].get<double>() / 2;
        }
      }
      ADD_FAILURE() << "no label " << words;
      return 0.0;
    };
    for (size_t i = 1; i < c.labelsFromTheRight.size(); ++i) {
      EXPECT_GT(middleOf(c.labelsFromTheRight[i - 1]), middleOf(c.labelsFromTheRight[i]))
          << c.labelsFromTheRight[i - 1] << " left of " << c.labelsFromTheRight[i];
    }
    if (c.page == 8) {
      EXPECT_GT(middleOf("الماء شديد الملوحة يعود إلى البحر"), middleOf("محطة التحلية"))
          << "the brine runs to the sea";
      for (const auto& child : tree["children"]) EXPECT_NE(child["text"], "أملاح");
    }
  }
}

// Page 6 draws the shares of water as drops whose areas stand for them, as the textbook's pie
// does: 80% against 20%. The drops were once drawn about 4.5 to 1 in area for 80% against 10%.
TEST_F(SummaryPager, WaterUseDropsAreInProportionToTheirSharesByArea) {
  while (page() < 6) d.click(kNext);
  auto area = [&](const std::string& drop) {
    json b = d.find(kPager + "/picture/" + drop)["bounds"];
    return b[2].get<double>() * b[3].get<double>();
  };
  EXPECT_NEAR(area("dropAgriculture") / area("dropHomesAndIndustry"), 80.0 / 20.0, 0.05);
}

TEST_F(SummaryPager, EveryTurnStopsAllSoundsFirst) {
  const std::vector<std::string> presses = {kNext, kNext, kPrevious, kNext};
  int before = stopAllCount(d.sounds());
  for (size_t i = 0; i < presses.size(); ++i) {
    d.click(presses[i]);
    json s = d.sounds();
    EXPECT_EQ(stopAllCount(s), before + static_cast<int>(i) + 1) << "press " << i + 1;
    EXPECT_EQ(s["log"].back()["event"], "stopAll");
    EXPECT_TRUE(s["playing"].empty());
  }
}

TEST_F(SummaryPager, ComingBackToTheSectionShowsPageOne) {
  for (int i = 0; i < 4; ++i) d.click(kNext);
  ASSERT_EQ(page(), 5);
  d.click("button_3");  // to the instructions
  d.advance(20);
  EXPECT_FALSE(d.exists(kPager));
  d.click("**/@Symbol16_74/button_9");  // the summary's back-link, armed once it has played in
  d.advance(2);
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(d.text(kPager + "/textField_21"), kLessonOne);
  EXPECT_FALSE(d.exists(kPrevious));
}

}  // namespace
