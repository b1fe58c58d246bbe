// courseware-soak: random pointer, touch and key input through courseware-driver over every screen
// of a plan, checking after each step what must always hold, and the driver's resident memory.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "stage/core/guarded.h"
#include "stage/core/whole_number.h"
#include "tools/process.h"

namespace {

using nlohmann::json;

// What the plan file asks for. The home commands are sent before every visit and a screen's reach
// commands lead on from there; rest holds the frames on which the root may stand still, and
// answerSounds the sounds of which one press may start at most one. Repeated lines add up, except
// home, where the last one wins.
struct Plan {
  struct Screen {
    std::string name;
    int frame = 0;  // where the root rests once the screen is reached
    std::vector<std::string> reach;
  };
  std::vector<std::string> home;
  std::vector<Screen> screens;
  std::set<int> rest;
  std::set<std::string> answerSounds;
  std::vector<std::string> driverArgs;
};

std::vector<std::string> commands(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string c;
  while (std::getline(in, c, ';')) {
    // Trims spaces, not tabs. For a piece of spaces alone the first erase empties it, and the
    // second then erases from 0, since npos + 1 wraps round to 0; the piece is dropped below.
    c.erase(0, c.find_first_not_of(' '));
    c.erase(c.find_last_not_of(' ') + 1);
    if (!c.empty()) out.push_back(c);
  }
  return out;
}

Plan readPlan(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file + ": cannot be read");
  Plan plan;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::stringstream words(line);
    std::string kind, rest;
    if (!(words >> kind) || kind[0] == '#') continue;
    // When nothing follows the keyword the getline fails and rest stays empty, so a bare "home"
    // means no commands.
    std::getline(words >> std::ws, rest);
    if (kind == "home") {
      plan.home = commands(rest);
    } else if (kind == "screen") {
      std::stringstream r(rest);
      Plan::Screen s;
      if (!(r >> s.name >> s.frame))
        throw std::runtime_error(file + ":" + std::to_string(n) + ": screen needs NAME FRAME");
      std::string reach;
      std::getline(r >> std::ws, reach);
      s.reach = commands(reach);
      plan.screens.push_back(s);
    } else if (kind == "rest") {
      std::stringstream r(rest);
      for (int f; r >> f;) plan.rest.insert(f);
    } else if (kind == "driver-args") {
      std::stringstream r(rest);
      for (std::string a; r >> a;) plan.driverArgs.push_back(a);
    } else if (kind == "answer-sounds") {
      std::stringstream r(rest);
      for (std::string s; r >> s;) plan.answerSounds.insert(s);
    } else {
      throw std::runtime_error(file + ":" + std::to_string(n) + ": unknown line \"" + kind + "\"");
    }
  }
  // The visits take a remainder by the number of screens, which must not be 0, and with no rest
  // frames the first rest check would fail whatever the driver did.
  if (plan.screens.empty() || plan.rest.empty())
    throw std::runtime_error(file + ": needs a screen line and a rest line");
  return plan;
}

// Raised when the driver stays silent, answers badly or breaks a rule. The caller prints it with
// the seed and the last commands and returns 1, whereas a bad plan returns 2.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Rect {
  double x, y, w, h;
};

// Goes round the screens in turn, sending random events to each and checking the answers. Every
// random choice is drawn from the one seeded generator, so the same seed, plan and driver answers
// give the same commands. That also means an added, removed or reordered draw changes every run
// that follows from a seed.
class Soak {
 public:
  Soak(tools::LineProcess& driver, Plan plan, uint64_t seed)
      : driver_(driver), plan_(std::move(plan)), rng_(seed) {}

  void run(uint64_t events, uint64_t reportEvery, int visitEvents) {
    // Sounds started before the first event are counted as seen here, so the first press is not
    // charged with them.
    syncSounds();
    size_t visit = 0;
    while (events_ < events) {
      const Plan::Screen& screen = plan_.screens[visit++ % plan_.screens.size()];
      for (auto& c : plan_.home) ask(c, false);
      // A screen the plan no longer reaches is reported, not a fault of the application. A find
      // among the steps names what must be there: the root's frame alone cannot tell a screen
      // that loads a movie from one whose load failed.
      bool found = true;
      for (auto& c : screen.reach) {
        json answer = ask(c, false);
        if (c.rfind("find ", 0) == 0 && answer.value("ok", false) != true) found = false;
      }
      json root = ask("find", true);
      // Adds one to either the visits or the misses under the screen's name. A missed screen still
      // gets its events, since the rules hold wherever the application has ended up.
      ++(found && root["frame"] == screen.frame ? visits_ : missed_)[screen.name];
      for (int k = 0; k < visitEvents && events_ < events; ++k) {
        // Bounds are refreshed at the start of a visit and then every 100 events. In between they
        // may be out of date, and a point may then land beside its target.
        if (k % kTargetsEvery == 0) collectTargets();
        oneEvent();
        ++events_;
        if (events_ % reportEvery == 0) {
          rss_.emplace_back(events_, driver_.residentKb());
          std::cout << "events " << events_ << " rss_kb " << rss_.back().second << std::endl;
        }
        // With 1000 events a visit this falls after the 250th, 500th, 750th and 1000th. The check
        // after the loop serves visits that are shorter or end between two of these.
        if (k % kRestEvery == kRestEvery - 1) checkRest();
      }
      checkRest();
    }
  }

  uint64_t events() const { return events_; }
  const std::map<std::string, int>& visits() const { return visits_; }
  const std::map<std::string, int>& missed() const { return missed_; }
  const std::deque<std::string>& recent() const { return recent_; }
  const std::vector<std::pair<uint64_t, long>>& residentKb() const { return rss_; }

 private:
  static constexpr int kTargetsEvery = 100, kRestEvery = 250;
  // The fault message in ask says "10 s" in words, so the two must be changed together.
  static constexpr int kAnswerMs = 10000;

  // With mustSucceed a refusal is a fault. Without it, "ok": false is accepted as long as a string
  // "error" explains it, and the caller reads the outcome from the answer.
  json ask(const std::string& command, bool mustSucceed) {
    // Recorded before it is sent, so a command that brings the driver down is the last one in the
    // report.
    recent_.push_back(command);
    if (recent_.size() > 30) recent_.pop_front();
    auto line = driver_.send(command, kAnswerMs);
    if (!line) throw Fault("no answer to \"" + command + "\" within 10 s, or the driver is gone");
    json j = json::parse(*line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("ok") || !j["ok"].is_boolean())
      throw Fault("answer to \"" + command + "\" is not well-formed: " + *line);
    if (!j["ok"].get<bool>() && (mustSucceed || !j.contains("error") || !j["error"].is_string()))
      throw Fault("\"" + command + "\" failed: " + *line);
    return j;
  }

  uint64_t syncSounds() {
    json s = ask("sounds", true);
    // Dropped entries plus those still in the log give a running total that keeps counting when
    // old entries leave the log: 40 dropped and 10 held make 50.
    soundsSeen_ = s["dropped"].get<uint64_t>() + s["log"].size();
    return soundsSeen_;
  }

  // A press starts at most one of the answer sounds.
  void checkPress(const json& answer) {
    if (!answer["hit"].is_null()) checkOnePress();
  }

  // Since the last look, at most one answer sound started.
  void checkOnePress() {
    uint64_t before = soundsSeen_;
    json s = ask("sounds", true);
    uint64_t total = s["dropped"].get<uint64_t>() + s["log"].size();
    soundsSeen_ = total;
    const json& log = s["log"];
    // The newest entries stand at the end of the log. With 50 seen before, 45 dropped and 8 held,
    // the total is 53, so the last 3 are fresh. If more have started than the log still holds, the
    // whole log is looked at.
    size_t fresh = static_cast<size_t>(std::min<uint64_t>(total - before, log.size()));
    int answers = 0;
    for (size_t i = log.size() - fresh; i < log.size(); ++i)
      answers += log[i]["event"] == "play" && plan_.answerSounds.count(log[i]["sound"]);
    if (answers > 1)
      throw Fault(std::to_string(answers) + " answer sounds after one press: " + s.dump());
  }

  // Left alone, the root comes to rest on a section's frame.
  void checkRest() {
    // Gives whatever the last events set going a chance to play out before the root is judged.
    ask("advance 60", true);
    json root = ask("find", true);
    int frame = root["frame"].get<int>();
    if (root["playing"].get<bool>() || !plan_.rest.count(frame))
      throw Fault("the root rests on frame " + std::to_string(frame) +
                  (root["playing"].get<bool>() ? ", playing" : "") + ", not a section's frame");
    // Sounds that began while things came to rest are taken off the count, so the next press does
    // not answer for them.
    syncSounds();
  }

  void collectTargets() {
    targets_.clear();
    json tree = ask("tree", true);
    stageBox_ = {0, 0, 1, 1};
    // The pointers lead into tree, which stays unchanged while the stack is in use. Children are
    // visited even when their parent is no target itself.
    std::vector<const json*> stack{&tree};
    while (!stack.empty()) {
      const json& n = *stack.back();
      stack.pop_back();
      const json& b = n["bounds"];
      if (b.is_array() && b.size() == 4 && b[2].is_number() && b[3].is_number()) {
        Rect r{b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
        // The top node's bounds stand for the stage; without usable ones the 1 by 1 box set above
        // remains.
        if (&n == &tree) stageBox_ = r;
        if (n["onStage"] == true && r.w > 0 && r.h > 0) targets_.push_back(r);
      }
      if (n.contains("children"))
        for (auto& c : n["children"]) stack.push_back(&c);
    }
  }

  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string at(double x, double y) {
    std::ostringstream s;
    // Together with fixed this gives one decimal, so 12.34 and 5 become "12.3 5.0". Without fixed,
    // 12.34 would come out as "1e+01".
    s.precision(1);
    s << std::fixed << x << " " << y;
    return s.str();
  }

  // A point on something shown, mostly; sometimes anywhere near the stage.
  std::pair<double, double> point() {
    // Four times in five a target is used, if there are some. Otherwise the point may lie up to a
    // twentieth of the stage beyond an edge: for a stage 800 wide starting at 0, x runs from -40
    // to 840.
    if (!targets_.empty() && pick(5) != 0) {
      const Rect& r = targets_[static_cast<size_t>(pick(static_cast<int>(targets_.size())))];
      return {uniform(r.x, r.x + r.w), uniform(r.y, r.y + r.h)};
    }
    const Rect& s = stageBox_;
    return {uniform(s.x - 0.05 * s.w, s.x + 1.05 * s.w),
            uniform(s.y - 0.05 * s.h, s.y + 1.05 * s.h)};
  }

  void oneEvent() {
    // The keyboard walks and presses the controls as a pupil without a pointer does.
    static const char* keys[] = {"Escape", "Left",   "Right",     "Up",    "Down",
                                 "Tab",    "Return", "Shift+Tab", "space", "Tab"};
    // The width of a band is its share in percent: 40 clicks, 15 drags, 10 moves, 7 single downs
    // or ups, 10 keys, 10 advances, 4 with two hands and 4 waits.
    int kind = pick(100);
    auto [x, y] = point();
    if (kind < 40) {
      checkPress(ask("click-at " + at(x, y), true));
    } else if (kind < 55) {
      // A finger: down, a few small moves, up where it ends.
      checkPress(ask("down " + at(x, y), true));
      for (int i = pick(4); i > 0; --i) {
        x += uniform(-30, 30), y += uniform(-30, 30);
        ask("move " + at(x, y), true);
      }
      checkPress(ask("up " + at(x, y), true));
    } else if (kind < 65) {
      ask("move " + at(x, y), true);
    } else if (kind < 72) {
      // Half a press on purpose: a down without its up, or an up without its down, so the events
      // after it meet that state.
      checkPress(ask((pick(2) ? "down " : "up ") + at(x, y), true));
    } else if (kind < 82) {
      // The bound must equal the number of entries in keys. Tab is listed twice and so comes up
      // twice as often as the others.
      std::string key = keys[pick(10)];
      ask("key " + key, true);
      if (key == "Return" || key == "space") checkOnePress();  // a press, as a click is
    } else if (kind < 92) {
      ask("advance " + std::to_string(pick(11)), true);
    } else if (kind < 96) {
      twoHands(x, y);
    } else {
      ask("wait " + std::to_string(pick(400)), true);
    }
  }

  // A finger's answer names nothing hit: its sounds are counted as a key's press is.
  void press(const std::string& command) {
    json answer = ask(command, true);
    if (command.rfind("finger", 0) == 0) {
      checkOnePress();
    } else {
      checkPress(answer);
    }
  }

  // The mouse and a finger pressed together and let go in any order: once both are up, nothing
  // is held, so nothing may still be dragged under the hand.
  void twoHands(double x, double y) {
    auto [fx, fy] = point();
    std::vector<std::string> downs = {"down " + at(x, y), "finger down 1 " + at(fx, fy)};
    if (pick(2)) std::swap(downs[0], downs[1]);
    for (auto& c : downs) press(c);
    for (int i = pick(4); i > 0; --i) {
      bool mouse = pick(2);
      (mouse ? x : fx) += uniform(-60, 60), (mouse ? y : fy) += uniform(-60, 60);
      ask(mouse ? "move " + at(x, y) : "finger move 1 " + at(fx, fy), true);
    }
    // Built after the moves, so that both releases are sent at the places where the moves ended.
    std::vector<std::string> ups = {"up " + at(x, y), "finger up 1 " + at(fx, fy)};
    if (pick(2)) std::swap(ups[0], ups[1]);
    for (auto& c : ups) press(c);
    json state = ask("state", true);
    if (state["pointer"] != "auto")
      throw Fault("the pointer is \"" + state["pointer"].get<std::string>() +
                  "\" with nothing pressed: a press outlived its release");
  }

  // Held by reference: the driver must outlive this object.
  tools::LineProcess& driver_;
  Plan plan_;
  std::mt19937_64 rng_;
  // soundsSeen_ is the total of sounds started as of the last look, not the length of the log.
  uint64_t events_ = 0, soundsSeen_ = 0;
  std::vector<Rect> targets_;
  Rect stageBox_{0, 0, 1, 1};
  std::map<std::string, int> visits_, missed_;
  std::deque<std::string> recent_;
  std::vector<std::pair<uint64_t, long>> rss_;  // events so far, the driver's resident KB
};

int usage() {
  std::cerr << "usage: courseware-soak --driver PATH --plan FILE [--events N] [--seed N]\n"
               "                       [--visit EVENTS-PER-SCREEN] [--report-every N]\n"
               "                       [-- DRIVER-ARGS...]\n";
  return 2;
}

int run(int argc, char** argv) {
  std::string driverPath, planFile;
  uint64_t events = 1000000, seed = 1, reportEvery = 10000;
  int visitEvents = 1000;
  std::vector<std::string> driverArgs;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      // Everything after "--" goes to the driver unread, even words that look like options of this
      // program.
      driverArgs.assign(argv + i + 1, argv + argc);
      break;
    }
    if (i + 1 >= argc) return usage();
    std::string v = argv[++i];
    // Tried on every value, but a failure counts only for the numeric options; a path simply
    // yields no number.
    std::optional<uint64_t> number = stage::parseWholeNumber(v);
    bool numeric = a == "--events" || a == "--seed" || a == "--visit" || a == "--report-every";
    if (numeric && !number) return usage();
    if (a == "--driver") {
      driverPath = v;
    } else if (a == "--plan") {
      planFile = v;
    } else if (a == "--events") {
      events = *number;
    } else if (a == "--seed") {
      seed = *number;
    } else if (a == "--visit") {
      // At least 1, because visits without events would never bring the count up to its goal and
      // the soak would not end. The upper limit keeps the value within an int.
      visitEvents = int(std::clamp<uint64_t>(*number, 1, 1000000));
    } else if (a == "--report-every") {
      // Used as a divisor for the remainder in Soak::run, so 0 is raised to 1.
      reportEvery = std::max<uint64_t>(1, *number);
    } else {
      return usage();
    }
  }
  if (driverPath.empty() || planFile.empty()) return usage();
  Plan plan;
  try {
    plan = readPlan(planFile);
  } catch (const std::exception& e) {
    std::cerr << "courseware-soak: " << e.what() << "\n";
    return 2;
  }
  driverArgs.insert(driverArgs.end(), plan.driverArgs.begin(), plan.driverArgs.end());
  driverArgs.insert(driverArgs.end(), {"--seed", std::to_string(seed)});
  // Put in front last, since the first argument names the program to run. After it come the
  // arguments from the command line, those from the plan, and the seed.
  driverArgs.insert(driverArgs.begin(), driverPath);
  tools::LineProcess driver(driverArgs);
  // Tells only whether the fork worked. A path that cannot be executed shows up later, as a fault
  // on the first command, because the child has already ended.
  if (!driver.started()) {
    std::cerr << "courseware-soak: cannot start " << driverPath << "\n";
    return 2;
  }
  Soak soak(driver, plan, seed);
  try {
    soak.run(events, reportEvery, visitEvents);
  } catch (const Fault& f) {
    // The event that failed is not in this number, as events are counted once they are complete.
    std::cout << "FAULT after " << soak.events() << " events (seed " << seed << "): " << f.what()
              << "\nlast commands:\n";
    for (auto& c : soak.recent()) std::cout << "  " << c << "\n";
    return 1;
  }
  std::cout << "soak: " << soak.events() << " events, no fault; visits:";
  for (auto& [name, n] : soak.visits()) std::cout << " " << name << "=" << n;
  // Screens not reached are listed but leave the exit status at 0.
  for (auto& [name, n] : soak.missed()) std::cout << " (" << name << " not reached " << n << "x)";
  auto& rss = soak.residentKb();
  // Empty when the run was shorter than one report interval. The first and last samples together
  // show how far the driver's memory grew.
  if (!rss.empty())
    std::cout << "; rss_kb at " << rss.front().first << ": " << rss.front().second << ", at "
              << rss.back().first << ": " << rss.back().second;
  std::cout << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return stage::guardedMain("courseware-soak", [&] { return run(argc, argv); });
}
