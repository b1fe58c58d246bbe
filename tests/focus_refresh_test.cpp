// The keyboard's focus walks the screen only when something changed: a control that changes what
// it is without moving (disabled, no longer a control, armed late) must still count as a change.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "stage/display/button.h"
#include "stage/display/shape.h"
#include "stage/stage.h"

namespace {

std::unique_ptr<stage::Node> box(stage::Stage& st) {
  auto data = std::make_shared<stage::ShapeData>();
  data->bounds = {0, 0, 120, 60};
  return std::make_unique<stage::Shape>(st, data);
}

stage::Button* addButton(stage::Stage& st, stage::Node& root, double x) {
  auto b = std::make_unique<stage::Button>(st);
  b->setStates(box(st), box(st), box(st), nullptr);
  b->setPosition(x, 100);
  return static_cast<stage::Button*>(root.addChild(std::move(b)));
}

// Two buttons on one line: `first` on the right reads first. The ring is shown and the focus
// was moved onto `first`, which its over drawing shows.
struct TwoButtons {
  stage::Stage st{{800, 600, 24}, stage::Services{}};
  stage::Button* first = nullptr;
  stage::Button* second = nullptr;

  TwoButtons() {
    auto root = std::make_unique<stage::Node>(st);
    first = addButton(st, *root, 500);
    second = addButton(st, *root, 100);
    for (auto* b : {first, second}) b->arm("click", [] {});
    st.setRoot(std::move(root));
    st.key("Tab");
  }
};

TEST(FocusRefresh, AControlChangedInPlaceMovesTheFocusAtTheNextFrame) {
  struct Case {
    const char* what;
    std::function<void(TwoButtons&)> change;
    bool onFirst;  // where the focus's over drawing shows after the next frame
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](TwoButtons&) {}, true},
      {"the focused button disabled", [](TwoButtons& t) { t.first->setEnabled(false); }, false},
      {"the focused button no longer a control",
       [](TwoButtons& t) { t.first->setRole(stage::Role::Plain); }, false},
  };
  for (const Case& c : cases) {
    TwoButtons t;
    ASSERT_EQ(t.first->state(), stage::ButtonState::Over) << c.what;
    c.change(t);
    t.st.tickFrame();
    EXPECT_EQ(t.first->state() == stage::ButtonState::Over, c.onFirst) << c.what;
    EXPECT_EQ(t.second->state() == stage::ButtonState::Over, !c.onFirst) << c.what;
  }
}

TEST(FocusRefresh, AButtonArmedLateBecomesTheNewScreensFirstControl) {
  TwoButtons t;
  auto root = std::make_unique<stage::Node>(t.st);
  stage::Button* late = addButton(t.st, *root, 500);
  stage::Button* armed = addButton(t.st, *root, 100);
  armed->arm("click", [] {});
  t.st.setRoot(std::move(root));
  t.st.input().focus().startScreen();
  t.st.tickFrame();
  ASSERT_EQ(armed->state(), stage::ButtonState::Over);
  late->arm("click", [] {});  // nothing moved: only what listens changed
  t.st.tickFrame();
  EXPECT_EQ(late->state(), stage::ButtonState::Over);
  EXPECT_EQ(armed->state(), stage::ButtonState::Up);
}

}  // namespace
