/*
 * Sorts the stops once, on construction, and answers later questions by position in that list.
 * They are first put in order of their top edges, then cut into lines, and each line is sorted
 * again from right to left. Steps wrap round the list, while the search for a successor reads an
 * earlier order forward only, so the caller has to keep that order until it has asked.
 */
#include "stage/input/focus_order.h"

#include <algorithm>

namespace stage {

namespace {

bool sameLine(const Rect& a, const Rect& b) {
  // Heights 40 at y 0 and 60 at y 10 overlap by 30, just half of 60, and share a line; at y 11 the
  // overlap is 29 and they do not.
  double overlap = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return overlap > 0 && overlap >= 0.5 * std::max(a.h, b.h);
}

}  // namespace

FocusOrder::FocusOrder(std::vector<FocusStop> stops) {
  std::stable_sort(stops.begin(), stops.end(),
                   [](const FocusStop& a, const FocusStop& b) { return a.bounds.y < b.bounds.y; });
  // Each line is led by its topmost stop; a stop that does not share the leader's line starts
  // the next one.
  size_t lineStart = 0;
  auto closeLine = [&](size_t end) {
    std::stable_sort(stops.begin() + static_cast<long>(lineStart),
                     stops.begin() + static_cast<long>(end),
                     [](const FocusStop& a, const FocusStop& b) {
                       return a.bounds.x + a.bounds.w > b.bounds.x + b.bounds.w;
                     });
    lineStart = end;
  };
  for (size_t i = 1; i < stops.size(); ++i) {
    if (!sameLine(stops[lineStart].bounds, stops[i].bounds)) closeLine(i);
  }
  // The last line has no later stop to close it.
  closeLine(stops.size());
  stops_ = std::move(stops);
}

std::optional<size_t> FocusOrder::indexOf(uint64_t id) const {
  for (size_t i = 0; i < stops_.size(); ++i) {
    if (stops_[i].id == id) return i;
  }
  return std::nullopt;
}

std::optional<uint64_t> FocusOrder::first() const {
  if (stops_.empty()) return std::nullopt;
  return stops_.front().id;
}

std::optional<uint64_t> FocusOrder::next(std::optional<uint64_t> from) const {
  if (stops_.empty()) return std::nullopt;
  std::optional<size_t> at = from ? indexOf(*from) : std::nullopt;
  return stops_[at ? (*at + 1) % stops_.size() : 0].id;
}

std::optional<uint64_t> FocusOrder::previous(std::optional<uint64_t> from) const {
  if (stops_.empty()) return std::nullopt;
  std::optional<size_t> at = from ? indexOf(*from) : std::nullopt;
  // Adding the size first keeps the unsigned index from passing below zero: of three stops, index
  // 0 leads to (0 + 3 - 1) % 3 = 2.
  return stops_[at ? (*at + stops_.size() - 1) % stops_.size() : stops_.size() - 1].id;
}

std::optional<uint64_t> FocusOrder::successor(uint64_t lost, const FocusOrder& before) const {
  if (std::optional<size_t> at = before.indexOf(lost)) {
    for (size_t i = *at + 1; i < before.stops_.size(); ++i) {
      if (contains(before.stops_[i].id)) return before.stops_[i].id;
    }
  }
  return first();
}

}  // namespace stage
