#pragma once
// The scripted headless runner: one command a line in, one JSON object a line out. It adds no
// logic of its own: it presses, waits and reads what the application shows.
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stage/audio/audio.h"
#include "stage/core/result.h"
#include "stage/player.h"

namespace stage {

// How a save was taken in: a save came, it was taken, or it failed with this fault.
struct ReloadReport {
  bool saved = false;
  bool taken = false;
  std::optional<Error> fault;
};

// What the driver reads from the recording backends it runs with.
struct DriverProbes {
  std::function<SoundLog()> soundLog;
  std::function<std::vector<std::string>()> hostCommands;
  std::function<std::vector<std::string>()> debugLines;
  std::function<Status(const std::string& file)> snapshot;  // empty: not available
  // Waits up to the time given for the next save to be taken in; empty: no watch.
  std::function<ReloadReport(double waitMs)> reload;
};

class Driver {
 public:
  Driver(Player& player, DriverProbes probes) : player_(player), probes_(std::move(probes)) {}
  std::string handle(const std::string& line);  // the one-line JSON answer
  bool quitting() const { return quitting_; }   // after "quit": the host exits once it answered

 private:
  nlohmann::ordered_json describe(Node& n, bool withChildren);
  nlohmann::ordered_json fields(Node& n, const Node* focused);
  std::string pointerAt(const std::string& verb, Node* target, Point p);
  Point visibleCentre(Node& n) const;

  Player& player_;
  DriverProbes probes_;
  bool quitting_ = false;
};

}  // namespace stage
