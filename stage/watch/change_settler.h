#pragma once
// Turns the raw events of file saving into one change a file, reported once its writing has
// finished: editors write in place, rename a new file over the old, save several times in a
// burst, or delete a file and write it again, and each of these is one save to take in.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stage {

struct SettleTimes {
  double quietMs = 50;           // no event for this long after a file is written: it is done
  double stalledWriteMs = 1000;  // a writer that never says it has finished
  double returnMs = 400;         // a file deleted may be written again by the same save
};

// The clock the watchers settle on, in milliseconds.
double steadyMs();

class ChangeSettler {
 public:
  explicit ChangeSettler(SettleTimes times = {}) : times_(times) {}

  void writing(const std::string& name, double nowMs);  // bytes are going in
  void written(const std::string& name, double nowMs);  // closed after writing, or renamed in
  void removed(const std::string& name, double nowMs);  // deleted, or renamed away

  // The files whose saving has settled by `nowMs`, each once, in name order.
  std::vector<std::string> take(double nowMs);
  // How long until the next file may settle; nothing when none is pending.
  std::optional<double> untilNext(double nowMs) const;

 private:
  enum class State { Writing, Written, Removed };
  struct Pending {
    State state;
    double lastMs;
  };
  double waitFor(State s) const;
  void note(const std::string& name, State s, double nowMs);

  SettleTimes times_;
  std::map<std::string, Pending> pending_;
};

}  // namespace stage
