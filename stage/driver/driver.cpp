/*
 * Runs one text command against the player and answers with one line of JSON. handle splits off
 * the command word, checks the arguments and calls the stage, the player or a probe; a malformed
 * command is answered with ok false and an error text. A press aimed at a path is turned into a
 * point by visibleCentre and then takes the same way through pointerAt as a press given by
 * coordinates. find and tree read nodes through describe, which calls fields for each one. The
 * quitting flag is the only member the driver itself changes from one command to the next.
 */
#include "stage/driver/driver.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "stage/core/whole_number.h"
#include "stage/display/button.h"
#include "stage/display/clip.h"
#include "stage/display/effect.h"
#include "stage/display/loader.h"
#include "stage/display/page_view.h"
#include "stage/display/text_block.h"
#include "stage/driver/paths.h"
#include "stage/input/controls.h"
#include "stage/platform/fetcher.h"
#include "stage/platform/platform.h"

namespace stage {

namespace {

// Keys in the order written, as a reader of the answers expects them.
using Json = nlohmann::ordered_json;

// One line; bytes that are not UTF-8 (from a command line or a broken text) become U+FFFD, so
// that every answer stays valid JSON.
std::string oneLine(const Json& j) {
  // An indent of -1 is the library's compact form, without line breaks; with ensure_ascii false,
  // letters beyond ASCII are written as UTF-8 and not as escapes.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// No float noise such as 2.8000000000000003, no "-0", and whole numbers written as such.
Json number(double v) {
  // JSON has no way to write NaN or infinity, so they become null.
  if (!std::isfinite(v)) return nullptr;
  // Six decimals are kept: 2.8000000000000003 is scaled and rounded to 2800000, then divided back
  // to 2.8.
  double r = std::round(v * 1e6) / 1e6;
  if (r == 0) r = 0;
  // Below 9e15 a whole double is exact and fits an int64_t, so 12.0 is written as 12; larger
  // values stay doubles.
  if (r == std::floor(r) && std::abs(r) < 9e15) return static_cast<int64_t>(r);
  return r;
}

// The root's own path is the empty string, so null alone means that there is no node.
Json pathOrNull(const Node* n) {
  return n ? Json(pathOf(*n)) : Json(nullptr);
}

std::string failure(const std::string& why) {
  return oneLine(Json{{"ok", false}, {"error", why}});
}

Json bounds(const Rect& r) {
  return Json::array({number(r.x), number(r.y), number(r.w), number(r.h)});
}

// Bounds that keep every command short: an hour of frames at most, and coordinates far beyond
// any stage.
constexpr double kDefaultReloadWaitMs = 10000;
// The frame and finger limits also fit an int, which the casts in handle rely on.
constexpr double kMaxFrames = 86400, kMaxWaitMs = 3600000, kMaxCoordinate = 1e6, kMaxFingerId = 1e6;

// The whole word must be a number within [low, high].
bool readNumber(std::istream& in, double& v, double low, double high) {
  // strtod must stop at the word's end: "12" passes, "12px" does not. It also reads "nan" and
  // "inf", which the finite test turns down. v may be overwritten even when the result is false,
  // so use it only after success.
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  v = std::strtod(word.c_str(), &end);
  return end != word.c_str() && *end == '\0' && std::isfinite(v) && v >= low && v <= high;
}

}  // namespace

Point Driver::visibleCentre(Node& n) const {
  const auto& cfg = player_.stage().config();
  // Aims at the middle of the part in view, not of the whole node: bounds from x 500 to 700 on a
  // stage 600 wide give x 550, where the full centre would lie on the stage's edge at 600.
  Rect b = n.stageBounds();
  Rect visiblePart = b.intersected({0, 0, cfg.width, cfg.height});
  // What an ancestor clips away cannot be pressed either.
  for (const Node* a = n.parent(); a && !visiblePart.empty(); a = a->parent()) {
    // A clip rectangle is in its own node's units, so it is mapped to the stage before the two are
    // intersected.
    if (a->clipRect()) visiblePart = visiblePart.intersected(a->stageMatrix().map(*a->clipRect()));
  }
  // With nothing in view the plain centre is given, so there is still a point to press; it may lie
  // off the stage.
  return visiblePart.empty() ? b.centre() : visiblePart.centre();
}

Json Driver::fields(Node& n, const Node* focused) {
  Stage& st = player_.stage();
  const auto& cfg = st.config();
  Rect b = n.stageBounds();
  bool onStage = n.shownOnStage() && !b.intersected({0, 0, cfg.width, cfg.height}).empty();
  // Tested at the very point a click on this path would press. A hit on an ancestor or a
  // descendant counts as reaching the node too, since what answers may be the group around it or a
  // part inside it.
  Node* hit = onStage ? st.hitTest(visibleCentre(n)) : nullptr;
  bool reachable = hit && (hit == &n || hit->isAncestorOf(&n) || n.isAncestorOf(hit));
  Json j = Json::object();
  // The name and role are what a screen reader would be handed; the instance name ends the path.
  j["path"] = pathOf(n);
  j["name"] = controlName(n);
  j["symbol"] = n.symbol();
  const char* role = roleName(n.role());
  j["role"] = *role ? Json(role) : Json(nullptr);
  j["focused"] = &n == focused;
  j["class"] = n.className().empty() ? Json(nullptr) : Json(n.className());
  auto* c = dynamic_cast<Clip*>(&n);
  // A node that is not a clip has null frames but a plain false for playing. Each key is written
  // for every node, so a reader need not test whether it is there.
  j["frame"] = c ? Json(c->currentFrame()) : Json(nullptr);
  j["totalFrames"] = c ? Json(c->totalFrames()) : Json(nullptr);
  j["playing"] = c && c->playing();
  j["x"] = number(n.x());
  j["y"] = number(n.y());
  j["scaleX"] = number(n.scaleX());
  j["scaleY"] = number(n.scaleY());
  j["rotation"] = number(n.rotation());
  j["alpha"] = number(n.alpha());
  j["visible"] = n.visible();
  j["onStage"] = onStage;
  j["reachable"] = reachable;
  auto* t = dynamic_cast<TextBlock*>(&n);
  j["text"] = t ? Json(t->text()) : Json(nullptr);
  const RunningEffect* e = n.effect();
  // A finished effect may still hang on the node, so it is named only while its progress is below
  // 1.
  j["effect"] = e && e->progress(st.now()) < 1 ? Json(effectName(e->kind)) : Json(nullptr);
  if (auto* l = dynamic_cast<Loader*>(&n)) {
    j["source"] = l->requested();
  } else if (auto* v = dynamic_cast<PageView*>(&n)) {
    j["source"] = v->shownSource();
  } else {
    j["source"] = nullptr;
  }
  j["bounds"] = bounds(b);
  return j;
}

// Built with an explicit stack: a deep tree does not overflow the stack while it is walked.
Json Driver::describe(Node& n, bool withChildren) {
  const Node* focused = player_.stage().input().focus().focused();
  Json top = fields(n, focused);
  if (!withChildren) return top;
  // Added after the fields, so that the children come last in the ordered object.
  top["children"] = Json::array();
  std::vector<std::pair<Node*, Json*>> stack{{&n, &top}};
  while (!stack.empty()) {
    auto [node, into] = stack.back();
    stack.pop_back();
    Json& children = (*into)["children"];
    // The array is filled before the address of an element is taken: push_back may move the
    // elements, and pointers already on the stack would dangle. Once the second loop runs, this
    // array does not grow again.
    for (auto& child : node->children()) {
      Json made = fields(*child, focused);
      made["children"] = Json::array();
      children.push_back(std::move(made));
    }
    for (size_t i = 0; i < node->children().size(); ++i)
      stack.emplace_back(node->children()[i].get(), &children[i]);
  }
  return top;
}

// Feeds one pointer action to the stage and reports the path of the node hit, or null, with the
// point used. press and down do the same, as do release and up. Any verb not tested for is taken
// as a click, so the caller must have checked it.
std::string Driver::pointerAt(const std::string& verb, Node* target, Point p) {
  Stage& st = player_.stage();
  (void)target;
  Json hit;
  if (verb == "press" || verb == "down") {
    hit = pathOrNull(st.pointerDown(p));
  } else if (verb == "release" || verb == "up") {
    hit = pathOrNull(st.pointerUp(p));
  } else if (verb == "move") {
    st.pointerMove(p);
    // Looked up after the move, so the answer shows the stage as the move has left it.
    hit = pathOrNull(st.hitTest(p));
  } else {  // click
    // Named before the release: the press's control may be discarded and freed by it.
    hit = pathOrNull(st.pointerDown(p));
    Json up = pathOrNull(st.pointerUp(p));
    // A click whose press hit nothing still names what the release hit.
    if (hit.is_null()) hit = up;
  }
  return oneLine(Json{{"ok", true}, {"hit", hit}, {"at", Json::array({number(p.x), number(p.y)})}});
}

std::string Driver::handle(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  // The rest stays one string, so that a path or a file name may hold spaces; args reads the same
  // text word by word for commands that take numbers.
  std::string rest;
  std::getline(in >> std::ws, rest);
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
  Stage& st = player_.stage();
  std::istringstream args(rest);

  if (cmd == "click" || cmd == "press" || cmd == "release") {
    // findPath takes an empty path as the root, so a missing one is refused here instead of
    // pressing the root.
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
    return oneLine(Json{{"ok", true}});
  }
  if (cmd == "finger") {
    std::string phase;
    double id, x, y;
    // The words are read in order, and the test stops at the first that fails. The ID is read as a
    // double, so 1.5 passes readNumber and is refused by the whole-number test; the cast below
    // then loses nothing.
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
    return oneLine(Json{{"ok", true}});
  }
  if (cmd == "key") {
    if (rest.empty()) return failure("key needs a NAME");
    player_.key(rest);
    // Read after the key, which may have moved the focus.
    Node* focus = st.input().focus().focused();
    return oneLine(Json{{"ok", true}, {"focus", pathOrNull(focus)}});
  }
  if (cmd == "advance" || cmd == "wait") {
    double n;
    bool frames = cmd == "advance";
    // Frames are counted whole, while a wait may be a fraction such as 16.5 ms.
    if (!readNumber(args, n, 0, frames ? kMaxFrames : kMaxWaitMs) ||
        (frames && !isWholeNumberIn(n, 0, static_cast<int>(kMaxFrames))))
      return failure(frames ? "advance needs a whole number of frames from 0 to 86400"
                            : "wait needs a number of milliseconds from 0 to 3600000");
    if (frames) {
      st.advanceFrames(static_cast<int>(n));
    } else {
      // Downloads run on real time: give them up to the same span, so a script sees one outcome.
      if (Fetcher* fetcher = st.fetcher()) fetcher->waitIdle(n);
      // The stage's time moves by the full span, however little of it the downloads took.
      st.advanceTime(n);
    }
    // The cast gives null both for a missing root and for one that is not a Clip; the frame is
    // then 0.
    auto* root = dynamic_cast<Clip*>(st.root());
    return oneLine(Json{{"ok", true}, {"frame", root ? root->currentFrame() : 0}});
  }
  if (cmd == "find" || cmd == "tree") {
    // An empty PATH, or "/", is the root.
    Node* n = st.root() ? findPath(*st.root(), rest) : nullptr;
    if (!n) return failure("no object at path \"" + rest + "\"");
    Json answer{{"ok", true}};
    // The node's keys are added behind ok, which stays first in the answer.
    answer.update(describe(*n, cmd == "tree"));
    return oneLine(answer);
  }
  if (cmd == "sounds") {
    Json log = Json::array();
    // Without a sound probe the log is empty, not an error.
    SoundLog recorded = probes_.soundLog ? probes_.soundLog() : SoundLog{};
    for (auto& e : recorded.events) {
      Json entry{{"t", number(e.t)}, {"event", e.event}};
      if (e.event == "play") entry["sound"] = e.sound;
      log.push_back(std::move(entry));
    }
    return oneLine(Json{{"ok", true},
                        {"playing", st.audio().playing()},
                        {"log", std::move(log)},
                        {"dropped", recorded.dropped}});
  }
  if (cmd == "state") {
    // A probe that is not set gives an empty list, so the key is in the answer either way.
    auto list = [](const std::function<std::vector<std::string>()>& f) {
      return f ? Json(f()) : Json::array();
    };
    Platform& pf = st.platform();
    Node* focus = st.input().focus().focused();
    return oneLine(Json{{"ok", true},
                        {"fullScreen", pf.fullScreen()},
                        {"exited", pf.exited()},
                        {"hostCommands", list(probes_.hostCommands)},
                        {"debugLines", list(probes_.debugLines)},
                        {"pointer", st.pointerShape() == PointerShape::Hand ? "hand" : "auto"},
                        {"focus", pathOrNull(focus)},
                        {"focusRing", st.input().focus().ringShown() && focus}});
  }
  if (cmd == "snapshot") {
    if (rest.empty()) return failure("snapshot needs a FILE");
    if (!probes_.snapshot) return failure("snapshots are not available in this build");
    Status s = probes_.snapshot(rest);
    if (!s) return failure(s.error().describe());
    return oneLine(Json{{"ok", true}, {"file", rest}});
  }
  if (cmd == "reload") {
    if (!probes_.reload) return failure("reload needs the driver started with --watch");
    double ms = kDefaultReloadWaitMs;
    if (!rest.empty() && !readNumber(args, ms, 0, kMaxWaitMs))
      return failure("reload takes a number of milliseconds from 0 to 3600000");
    // No save within the wait fails the command. A save that came is answered with ok true even
    // when it was not taken in: taken then says so, and fault holds the file, line and message if
    // there are any.
    ReloadReport r = probes_.reload(ms);
    if (!r.saved) return failure("no save of a file the movies use came within the wait");
    Json fault = nullptr;
    if (r.fault)
      fault = Json{{"file", r.fault->file}, {"line", r.fault->line}, {"message", r.fault->message}};
    return oneLine(Json{{"ok", true}, {"taken", r.taken}, {"fault", std::move(fault)}});
  }
  if (cmd == "quit") {
    // Only sets a flag, so this answer can still be written before the host exits.
    quitting_ = true;
    return oneLine(Json{{"ok", true}});
  }
  // A blank line leaves cmd empty and so falls through the tests above.
  if (cmd.empty()) return failure("empty command");
  return failure("unknown command \"" + cmd + "\"");
}

}  // namespace stage
