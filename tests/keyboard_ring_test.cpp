// What the keyboard's users and assistive tools are shown: every control's name and role, and the
// focus ring, which stands out on every kind of control and goes with the pointer.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/keyboard_session.h"
#include "tests/render_images.h"
#include "tools/check/contrast.h"

namespace {

using namespace keyboard_testing;

TEST(Keyboard, EveryControlHasANameAndARole) {
  Keyboard k;
  struct Control {
    std::string path, name, role;
  };
  auto expect = [&](const std::vector<Control>& controls) {
    for (const Control& c : controls) {
      json f = k.d.find(c.path);
      EXPECT_EQ(f["name"], c.name) << c.path;
      EXPECT_EQ(f["role"], c.role.empty() ? json() : json(c.role)) << c.path;
    }
  };
  expect({{"button_1", "ملخص الوحدة", "button"},
          {"button_4", "الكتاب المدرسى", "button"},
          {"ext", "خروج", "button"},
          {"subject", "جغرافيا", ""}});  // a text is named by its words, and is no control
  k.d.click("button_1");
  k.d.advance(30);
  expect(
      {{"titleLink/button_8", "عنوان الوحدة", "button"}, {"summary/button_22", "تالى", "button"}});
  k.d.click("button_2");
  k.d.advance(30);
  expect({{"questions/t1/widget/btwr", "علامة العبارة الصحيحة", "mark"},
          {"questions/t1/widget/bterr", "علامة العبارة الخطأ", "mark"},
          {"questions/button_22", "السؤال التالى", "button"}});
  for (int i = 0; i < 21; ++i) k.d.click("questions/button_22");
  expect({{"questions/qc1_49/q1a", k.d.text("questions/qc1_49/t1"), "option"},
          {"questions/qc1_49/q1c", k.d.text("questions/qc1_49/t3"), "option"}});
  k.openTextbook();
  expect({{kBook + "pageArea/imageHolder", "ص مقدمة الوحدة", "page"},
          {kBook + "zoomin", "تكبير", "button"},
          {kBook + "next_btn", "التالية", "button"},
          {kTiles + "2", "ص 21", "tile"},
          {"ret", "الرئيسية", "button"}});
}

TEST(Keyboard, AFocusedControlShowsWhatItShowsUnderThePointer) {
  Keyboard k;
  k.d.click("button_1");
  k.d.advance(30);
  k.d.send("move 0 700");  // the pointer over nothing
  const std::string hoverLabel = "summary/button_22/**/label";
  EXPECT_EQ(k.d.find(hoverLabel)["onStage"], false);
  k.tabTo("summary/button_22");
  EXPECT_EQ(k.d.find(hoverLabel)["onStage"], true);
  EXPECT_EQ(k.d.text(hoverLabel), "تالى");
  k.key("Tab");
  EXPECT_EQ(k.d.find(hoverLabel)["onStage"], false);
}

// What a pointer or a finger does takes the ring away; the focus stays, on a pressed control.
TEST(Keyboard, TheRingShowsAfterAKeyAndGoesWithThePointerOrAFinger) {
  Keyboard k;
  EXPECT_EQ(k.d.state()["focusRing"], false);
  k.key("Tab");
  EXPECT_EQ(k.d.state()["focusRing"], true);
  k.d.send("move 10 700");
  EXPECT_EQ(k.d.state()["focusRing"], false);
  EXPECT_EQ(k.focus(), "button_1");
  k.key("Tab");
  EXPECT_EQ(k.focus(), "button_2");
  k.d.send("finger down 1 640 700");
  k.d.send("finger up 1 640 700");
  EXPECT_EQ(k.d.state()["focusRing"], false);
  // A press moves the focus to what it pressed, so Tab goes on from there.
  k.d.send("press button_3");
  k.d.send("release button_3");
  k.key("Tab");
  EXPECT_EQ(k.focus(), "button_4");
}

// The ring on each kind of control: at least 2 pixels wide at the stage's own size, 3:1 or more
// against what it covers, and gone after a pointer move.
TEST(Keyboard, TheRingStandsOutOnEveryKindOfControl) {
  struct Kind {
    std::string role, screen, path;
  };
  const std::vector<Kind> kinds = {
      {"button", "", "button_1"},
      {"mark", "button_2", "questions/t1/widget/bterr"},
      {"option", "button_2 choice", "questions/qc1_49/q1a"},
      {"page", "textbook", kBook + "pageArea/imageHolder"},
      {"tile", "textbook", kTiles + "3"},
  };
  std::string pattern = testing::TempDir() + "focus-ring-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const std::string dir = pattern;  // kept, for a person to look at
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.role);
    Keyboard k;
    if (kind.screen == "textbook") {
      k.openTextbook();
    } else if (!kind.screen.empty()) {
      k.d.click("button_2");
      k.d.advance(30);
      if (kind.screen == "button_2 choice") {
        for (int i = 0; i < 21; ++i) k.d.click("questions/button_22");
      }
    }
    k.tabTo(kind.path);
    std::string ringed = dir + "/ring_" + kind.role + ".png";
    std::string bare = dir + "/bare_" + kind.role + ".png";
    ASSERT_TRUE(k.d.send("snapshot " + ringed).value("ok", false));
    json bounds = k.d.find(kind.path)["bounds"];
    k.d.send("move 1 799");
    ASSERT_TRUE(k.d.send("snapshot " + bare).value("ok", false));
    auto withRing = testing_support::readPng(ringed), without = testing_support::readPng(bare);
    ASSERT_TRUE(withRing && without);
    double unit = withRing->width / 1280.0;
    // Down through the band above the control's middle: the blue, then the white, then the
    // control. The band is 4 units of blue outside 2 of white.
    int x = static_cast<int>((bounds[0].get<double>() + bounds[2].get<double>() / 2) * unit);
    int top = static_cast<int>(bounds[1].get<double>() * unit);
    int blue = 0;
    double contrast = 0;
    for (int y = std::max(0, top - static_cast<int>(12 * unit)); y < top; ++y) {
      uint32_t px = withRing->at(x, y), under = without->at(x, y);
      if ((px & 0xffffff) != 0x0000cc) continue;
      ++blue;
      stage::Color ring{0, 0, 0xcc, 255};
      stage::Color ground{uint8_t(under >> 16), uint8_t(under >> 8), uint8_t(under), 255};
      contrast = std::max(contrast, check::contrastRatio(ring, ground));
    }
    EXPECT_GE(blue, 2) << ringed;
    EXPECT_GE(contrast, 3.0) << ringed;
    // Without the ring the band shows what it covered.
    for (int y = std::max(0, top - static_cast<int>(12 * unit)); y < top; ++y) {
      EXPECT_NE(without->at(x, y) & 0xffffff, 0x0000ccu) << "y " << y;
    }
  }
}

}  // namespace
