#include "stage/driver/driver.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "stage/core/whole_number.h"
#include "stage/display/button.h"
#include "stage/display/clip.h"
#include "stage/display/effect.h"
#include "stage/display/loader.h"
#include "stage/display/page_view.h"
#include "stage/display/text_block.h"
#include "stage/driver/json.h"
#include "stage/driver/paths.h"
#include "stage/input/controls.h"
#include "stage/platform/fetcher.h"
#include "stage/platform/platform.h"

namespace stage {

namespace {

std::string failure(const std::string& why) {
  return Json::object().boolean("ok", false).str("error", why).done();
}

std::string bounds(const Rect& r) {
  return Json::array()
      .item(Json::number(r.x))
      .item(Json::number(r.y))
      .item(Json::number(r.w))
      .item(Json::number(r.h))
      .done();
}

// Bounds that keep every command short: an hour of frames at most, and coordinates far beyond
// any stage.
constexpr double kDefaultReloadWaitMs = 10000;
constexpr double kMaxFrames = 86400, kMaxWaitMs = 3600000, kMaxCoordinate = 1e6, kMaxFingerId = 1e6;

// The whole word must be a number within [low, high].
bool readNumber(std::istream& in, double& v, double low, double high) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  v = std::strtod(word.c_str(), &end);
  return end != word.c_str() && *end == '\0' && std::isfinite(v) && v >= low && v <= high;
}

}  // namespace

Point Driver::visibleCentre(Node& n) const {
  const auto& cfg = player_.stage().config();
  Rect b = n.stageBounds();
  Rect visiblePart = b.intersected({0, 0, cfg.width, cfg.height});
  // What an ancestor clips away cannot be pressed either.
  for (const Node* a = n.parent(); a && !visiblePart.empty(); a = a->parent()) {
    if (a->clipRect()) visiblePart = visiblePart.intersected(a->stageMatrix().map(*a->clipRect()));
  }
  return visiblePart.empty() ? b.centre() : visiblePart.centre();
}

std::string Driver::fields(Node& n, const Node* focused) {
  Stage& st = player_.stage();
  const auto& cfg = st.config();
  Rect b = n.stageBounds();
  bool onStage = n.shownOnStage() && !b.intersected({0, 0, cfg.width, cfg.height}).empty();
  Node* hit = onStage ? st.hitTest(visibleCentre(n)) : nullptr;
  bool reachable = hit && (hit == &n || hit->isAncestorOf(&n) || n.isAncestorOf(hit));
  Json j = Json::object();
  // The name and role are what a screen reader would be handed; the instance name ends the path.
  j.str("path", pathOf(n)).str("name", controlName(n)).str("symbol", n.symbol());
  if (const char* role = roleName(n.role()); *role) {
    j.str("role", role);
  } else {
    j.null("role");
  }
  j.boolean("focused", &n == focused);
  if (n.className().empty()) {
    j.null("class");
  } else {
    j.str("class", n.className());
  }
  if (auto* c = dynamic_cast<Clip*>(&n)) {
    j.num("frame", c->currentFrame())
        .num("totalFrames", c->totalFrames())
        .boolean("playing", c->playing());
  } else {
    j.null("frame").null("totalFrames").boolean("playing", false);
  }
  j.num("x", n.x()).num("y", n.y()).num("scaleX", n.scaleX()).num("scaleY", n.scaleY());
  j.num("rotation", n.rotation()).num("alpha", n.alpha()).boolean("visible", n.visible());
  j.boolean("onStage", onStage).boolean("reachable", reachable);
  if (auto* t = dynamic_cast<TextBlock*>(&n)) {
    j.str("text", t->text());
  } else {
    j.null("text");
  }
  if (const RunningEffect* e = n.effect(); e && e->progress(st.now()) < 1) {
    j.str("effect", effectName(e->kind));
  } else {
    j.null("effect");
  }
  if (auto* l = dynamic_cast<Loader*>(&n)) {
    j.str("source", l->requested());
  } else if (auto* v = dynamic_cast<PageView*>(&n)) {
    j.str("source", v->shownSource());
  } else {
    j.null("source");
  }
  j.raw("bounds", bounds(b));
  return j.done();
}

// Written into one string as the walk goes, with an explicit stack: a deep tree neither overflows
// the stack nor copies its subtrees' text level after level.
std::string Driver::describe(Node& n, bool withChildren) {
  const Node* focused = player_.stage().input().focus().focused();
  if (!withChildren) return fields(n, focused);
  std::string out;
  std::vector<std::pair<Node*, size_t>> stack{{&n, 0}};
  auto open = [&](Node& node) {
    std::string f = fields(node, focused);
    f.pop_back();  // the closing brace: the children follow
    out += f + ",\"children\":[";
  };
  open(n);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    const auto& kids = node->children();
    if (next < kids.size()) {
      if (next > 0) out += ',';
      Node& child = *kids[next++];
      open(child);
      stack.emplace_back(&child, 0);
    } else {
      out += "]}";
      stack.pop_back();
    }
  }
  return out;
}

std::string Driver::pointerAt(const std::string& verb, Node* target, Point p) {
  Stage& st = player_.stage();
  (void)target;
  auto named = [](Node* n) { return n ? Json::quote(pathOf(*n)) : std::string("null"); };
  std::string hitPath;
  if (verb == "press" || verb == "down") {
    hitPath = named(st.pointerDown(p));
  } else if (verb == "release" || verb == "up") {
    hitPath = named(st.pointerUp(p));
  } else if (verb == "move") {
    st.pointerMove(p);
    hitPath = named(st.hitTest(p));
  } else {  // click
    // Named before the release: the press's control may be discarded and freed by it.
    hitPath = named(st.pointerDown(p));
    std::string up = named(st.pointerUp(p));
    if (hitPath == "null") hitPath = up;
  }
  return Json::object()
      .boolean("ok", true)
      .raw("hit", hitPath)
      .raw("at", Json::array().item(Json::number(p.x)).item(Json::number(p.y)).done())
      .done();
}

std::string Driver::handle(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  std::string rest;
  std::getline(in >> std::ws, rest);
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
  Stage& st = player_.stage();
  std::istringstream args(rest);

  if (cmd == "click" || cmd == "press" || cmd == "release") {
    if (rest.empty()) return failure(cmd + " needs a PATH");
    Node* n = st.root() ? findPath(*st.root(), rest) : nullptr;
    if (!n) return failure("no object at path \"" + rest + "\"");
    return pointerAt(cmd, n, visibleCentre(*n));
  }
  if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "click-at") {
    double x, y;
    if (!readNumber(args, x, -kMaxCoordinate, kMaxCoordinate) ||
        !readNumber(args, y, -kMaxCoordinate, kMaxCoordinate))
      return failure(cmd + " needs X Y, each from -1000000 to 1000000");
    return pointerAt(cmd == "click-at" ? "click" : cmd, nullptr, {x, y});
  }
  if (cmd == "wheel") {
    double x, y, dy;
    if (!readNumber(args, x, -kMaxCoordinate, kMaxCoordinate) ||
        !readNumber(args, y, -kMaxCoordinate, kMaxCoordinate) ||
        !readNumber(args, dy, -kMaxCoordinate, kMaxCoordinate))
      return failure("wheel needs X Y DY, each from -1000000 to 1000000");
    st.wheel({x, y}, dy);
    return Json::object().boolean("ok", true).done();
  }
  if (cmd == "finger") {
    std::string phase;
    double id, x, y;
    if (!(args >> phase) || !readNumber(args, id, 0, kMaxFingerId) ||
        !isWholeNumberIn(id, 0, static_cast<int>(kMaxFingerId)) ||
        !readNumber(args, x, -kMaxCoordinate, kMaxCoordinate) ||
        !readNumber(args, y, -kMaxCoordinate, kMaxCoordinate))
      return failure(
          "finger needs down|move|up ID X Y: a whole ID from 0 to 1000000, X and Y "
          "each from -1000000 to 1000000");
    auto fid = static_cast<int64_t>(id);
    if (phase == "down") {
      st.fingerDown(fid, {x, y});
    } else if (phase == "move") {
      st.fingerMove(fid, {x, y});
    } else if (phase == "up") {
      st.fingerUp(fid, {x, y});
    } else {
      return failure("finger needs down, move or up, not \"" + phase + "\"");
    }
    return Json::object().boolean("ok", true).done();
  }
  if (cmd == "key") {
    if (rest.empty()) return failure("key needs a NAME");
    player_.key(rest);
    Node* focus = st.input().focus().focused();
    return Json::object()
        .boolean("ok", true)
        .raw("focus", focus ? Json::quote(pathOf(*focus)) : std::string("null"))
        .done();
  }
  if (cmd == "advance" || cmd == "wait") {
    double n;
    bool frames = cmd == "advance";
    if (!readNumber(args, n, 0, frames ? kMaxFrames : kMaxWaitMs) ||
        (frames && !isWholeNumberIn(n, 0, static_cast<int>(kMaxFrames))))
      return failure(frames ? "advance needs a whole number of frames from 0 to 86400"
                            : "wait needs a number of milliseconds from 0 to 3600000");
    if (frames) {
      st.advanceFrames(static_cast<int>(n));
    } else {
      // Downloads run on real time: give them up to the same span, so a script sees one outcome.
      if (Fetcher* fetcher = st.fetcher()) fetcher->waitIdle(n);
      st.advanceTime(n);
    }
    auto* root = dynamic_cast<Clip*>(st.root());
    return Json::object().boolean("ok", true).num("frame", root ? root->currentFrame() : 0).done();
  }
  if (cmd == "find" || cmd == "tree") {
    // An empty PATH, or "/", is the root.
    Node* n = st.root() ? findPath(*st.root(), rest) : nullptr;
    if (!n) return failure("no object at path \"" + rest + "\"");
    std::string obj = describe(*n, cmd == "tree");
    return "{\"ok\":true," + obj.substr(1);
  }
  if (cmd == "sounds") {
    Json playing = Json::array();
    for (auto& name : st.audio().playing()) playing.item(Json::quote(name));
    Json log = Json::array();
    SoundLog recorded = probes_.soundLog ? probes_.soundLog() : SoundLog{};
    for (auto& e : recorded.events) {
      Json entry = Json::object();
      entry.num("t", e.t).str("event", e.event);
      if (e.event == "play") entry.str("sound", e.sound);
      log.item(entry.done());
    }
    return Json::object()
        .boolean("ok", true)
        .raw("playing", playing.done())
        .raw("log", log.done())
        .num("dropped", static_cast<double>(recorded.dropped))
        .done();
  }
  if (cmd == "state") {
    auto list = [](const std::function<std::vector<std::string>()>& f) {
      Json a = Json::array();
      if (f) {
        for (auto& s : f()) a.item(Json::quote(s));
      }
      return a.done();
    };
    Platform& pf = st.platform();
    Node* focus = st.input().focus().focused();
    return Json::object()
        .boolean("ok", true)
        .boolean("fullScreen", pf.fullScreen())
        .boolean("exited", pf.exited())
        .raw("hostCommands", list(probes_.hostCommands))
        .raw("debugLines", list(probes_.debugLines))
        .str("pointer", st.pointerShape() == PointerShape::Hand ? "hand" : "auto")
        .raw("focus", focus ? Json::quote(pathOf(*focus)) : std::string("null"))
        .boolean("focusRing", st.input().focus().ringShown() && focus)
        .done();
  }
  if (cmd == "snapshot") {
    if (rest.empty()) return failure("snapshot needs a FILE");
    if (!probes_.snapshot) return failure("snapshots are not available in this build");
    Status s = probes_.snapshot(rest);
    if (!s) return failure(s.error().describe());
    return Json::object().boolean("ok", true).str("file", rest).done();
  }
  if (cmd == "reload") {
    if (!probes_.reload) return failure("reload needs the driver started with --watch");
    double ms = kDefaultReloadWaitMs;
    if (!rest.empty() && !readNumber(args, ms, 0, kMaxWaitMs))
      return failure("reload takes a number of milliseconds from 0 to 3600000");
    ReloadReport r = probes_.reload(ms);
    if (!r.saved) return failure("no save of a file the movies use came within the wait");
    Json answer = Json::object().boolean("ok", true).boolean("taken", r.taken);
    if (!r.fault) return answer.null("fault").done();
    return answer
        .raw("fault", Json::object()
                          .str("file", r.fault->file)
                          .num("line", r.fault->line)
                          .str("message", r.fault->message)
                          .done())
        .done();
  }
  if (cmd == "quit") {
    quitting_ = true;
    return Json::object().boolean("ok", true).done();
  }
  if (cmd.empty()) return failure("empty command");
  return failure("unknown command \"" + cmd + "\"");
}

}  // namespace stage
