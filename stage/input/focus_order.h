#pragma once
// The order the keyboard walks a screen's controls in: the lines of the screen from top to
// bottom, each read from right to left, as Arabic is read. Plain data: the stage gives it the
// live controls' places and asks where Tab, Shift+Tab and a vanished control lead.
#include <cstdint>
#include <optional>
#include <vector>

#include "stage/core/geometry.h"

namespace stage {

// One control as the keyboard sees it: its node's id and where it stands on the stage.
struct FocusStop {
  uint64_t id = 0;
  Rect bounds;
};

class FocusOrder {
 public:
  FocusOrder() = default;
  // Sorts the stops into reading order. Two stops share a line when they overlap vertically by
  // at least half the taller one's height, so a tall page beside a column of buttons stands on a
  // line of its own.
  explicit FocusOrder(std::vector<FocusStop> stops);

  const std::vector<FocusStop>& stops() const { return stops_; }
  bool empty() const { return stops_.empty(); }
  bool contains(uint64_t id) const { return indexOf(id).has_value(); }
  std::optional<uint64_t> first() const;
  // The stop after (before) `from`, wrapping round; from none, or from a stop not here, the
  // first (the last).
  std::optional<uint64_t> next(std::optional<uint64_t> from) const;
  std::optional<uint64_t> previous(std::optional<uint64_t> from) const;
  // Where the focus goes when `lost` is no longer a stop here: the first stop after it in
  // `before`, the order it stood in, that is still here; failing that, the first.
  std::optional<uint64_t> successor(uint64_t lost, const FocusOrder& before) const;

 private:
  std::optional<size_t> indexOf(uint64_t id) const;

  std::vector<FocusStop> stops_;
};

}  // namespace stage
