/*
 * Keeps one pending entry a name, holding its latest state and time, and lets the name go once
 * that state's wait has passed with no newer event. A watcher feeds in events, calls take, then
 * sleeps no longer than untilNext says.
 */
#include "stage/watch/change_settler.h"

#include <algorithm>
#include <chrono>

namespace stage {

double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void ChangeSettler::note(const std::string& name, State s, double nowMs) {
  // A newer event replaces both state and time: with the default times, a removal at 0 followed by
  // a finished write at 100 settles at 150, not at 400.
  pending_[name] = {s, nowMs};
}

void ChangeSettler::writing(const std::string& name, double nowMs) {
  note(name, State::Writing, nowMs);
}

void ChangeSettler::written(const std::string& name, double nowMs) {
  note(name, State::Written, nowMs);
}

void ChangeSettler::removed(const std::string& name, double nowMs) {
  note(name, State::Removed, nowMs);
}

double ChangeSettler::waitFor(State s) const {
  switch (s) {
    case State::Writing:
      return times_.stalledWriteMs;
    case State::Written:
      return times_.quietMs;
    case State::Removed:
      return times_.returnMs;
  }
  return times_.quietMs;
}

std::vector<std::string> ChangeSettler::take(double nowMs) {
  std::vector<std::string> out;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (nowMs - it->second.lastMs >= waitFor(it->second.state)) {
      out.push_back(it->first);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  return out;
}

std::optional<double> ChangeSettler::untilNext(double nowMs) const {
  std::optional<double> next;
  for (const auto& [name, p] : pending_) {
    // An overdue file gives 0, never a negative wait.
    double left = std::max(0.0, p.lastMs + waitFor(p.state) - nowMs);
    if (!next || left < *next) next = left;
  }
  return next;
}

}  // namespace stage
