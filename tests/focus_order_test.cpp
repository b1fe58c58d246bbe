// The keyboard's reading order: lines top to bottom, each right to left; wrapping; where the focus
// goes when its control vanishes.
#include "stage/input/focus_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using stage::FocusOrder;
using stage::FocusStop;

std::vector<uint64_t> ids(const FocusOrder& o) {
  std::vector<uint64_t> out;
  for (const FocusStop& s : o.stops()) out.push_back(s.id);
  return out;
}

TEST(FocusOrder, ReadsLinesTopToBottomEachFromTheRight) {
  struct Case {
    const char* what;
    std::vector<FocusStop> stops;
    std::vector<uint64_t> order;
  };
  const std::vector<Case> cases = {
      // The menu row, given left to right, and a button below it.
      {"menu row then the screen",
       {{5, {16, 12, 196, 56}},
        {9, {600, 570, 130, 64}},
        {4, {220, 12, 196, 56}},
        {1, {1068, 12, 196, 56}},
        {3, {432, 12, 196, 56}},
        {2, {856, 12, 196, 56}}},
       {1, 2, 3, 4, 5, 9}},
      // Stops a few units apart in height still share their line.
      {"a ragged line", {{1, {0, 104, 50, 40}}, {2, {300, 100, 50, 40}}}, {2, 1}},
      // A page as tall as the column beside it reads before the column, which keeps its rows.
      {"a tall page beside a column",
       {{10, {828, 146, 205, 68}},
        {11, {1047, 146, 205, 68}},
        {12, {0, 12, 800, 620}},
        {13, {828, 304, 132, 68}},
        {14, {1120, 304, 132, 68}}},
       {12, 11, 10, 14, 13}},
      {"options one under another",
       {{3, {660, 362, 590, 60}}, {1, {660, 202, 590, 60}}, {2, {660, 282, 590, 60}}},
       {1, 2, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids(FocusOrder(c.stops)), c.order) << c.what;
  }
}

TEST(FocusOrder, TabAndShiftTabWrapRound) {
  FocusOrder o({{1, {300, 0, 10, 10}}, {2, {200, 0, 10, 10}}, {3, {100, 0, 10, 10}}});
  EXPECT_EQ(o.next(1), 2u);
  EXPECT_EQ(o.next(3), 1u);
  EXPECT_EQ(o.previous(1), 3u);
  EXPECT_EQ(o.previous(2), 1u);
  // From nowhere, or from a stop not here, the ends.
  EXPECT_EQ(o.next(std::nullopt), 1u);
  EXPECT_EQ(o.previous(std::nullopt), 3u);
  EXPECT_EQ(o.next(99), 1u);
  EXPECT_FALSE(FocusOrder().next(std::nullopt).has_value());
  EXPECT_FALSE(FocusOrder().first().has_value());
}

TEST(FocusOrder, AVanishedStopHandsOnToTheNextThatStayed) {
  FocusOrder before(
      {{1, {0, 0, 10, 10}}, {2, {0, 100, 10, 10}}, {3, {0, 200, 10, 10}}, {4, {0, 300, 10, 10}}});
  // One option spent: the next one.
  EXPECT_EQ(FocusOrder({{1, {0, 0, 10, 10}}, {3, {0, 200, 10, 10}}, {4, {0, 300, 10, 10}}})
                .successor(2, before),
            3u);
  // Its neighbours gone with it: the first that stayed after it.
  EXPECT_EQ(FocusOrder({{1, {0, 0, 10, 10}}, {4, {0, 300, 10, 10}}}).successor(2, before), 4u);
  // Nothing after it stayed, or a whole new screen: the first.
  using Stops = std::vector<FocusStop>;
  EXPECT_EQ(FocusOrder(Stops{{1, {0, 0, 10, 10}}}).successor(4, before), 1u);
  EXPECT_EQ(FocusOrder(Stops{{7, {0, 0, 10, 10}}}).successor(2, before), 7u);
  EXPECT_FALSE(FocusOrder().successor(2, before).has_value());
}

}  // namespace
