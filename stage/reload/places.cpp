/*
 * Records each visible clip's path and place, and later finds the same paths in a new tree to put
 * the clips back. Paths are made by `collect` and read by `nodeAt`, so the two must agree on the
 * form of a step and on how namesakes are counted. While a path is not found, the stage is run on
 * in small turns and the path is looked up again.
 */
#include "stage/reload/places.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "stage/display/clip.h"
#include "stage/display/loader.h"
#include "stage/platform/fetcher.h"
#include "stage/watch/change_settler.h"

namespace stage {

namespace {

// However long the frames take, a movie read on a worker is given this long to arrive.
constexpr double kReturnWaitMs = 3000;

// Which of its parent's children named like it the node is.
int rankAmongNamesakes(const Node& node) {
  // Needs a parent, so it must not be asked of the root. Hidden siblings count as well, just as
  // they do in `namesake`.
  int rank = 0;
  for (const auto& sibling : node.parent()->children()) {
    if (sibling.get() == &node) return rank;
    if (sibling->name() == node.name()) ++rank;
  }
  return rank;
}

Node* namesake(const Node& parent, const std::string& name, int rank) {
  for (const auto& child : parent.children()) {
    // The rank drops only on a matching name, because `&&` stops before it otherwise: rank 1
    // passes the first namesake and returns the second.
    if (child->name() == name && rank-- == 0) return child.get();
  }
  return nullptr;
}

Node* nodeAt(const Stage& stage, const std::string& path) {
  Node* n = stage.root();
  std::istringstream steps(path);
  std::string step;
  while (n && std::getline(steps, step, '/')) {
    // The last '#' is the one `collect` wrote, so a name may hold one itself: "a#b#0" is the first
    // child named "a#b". An empty path takes no step and gives the root.
    size_t hash = step.rfind('#');
    n = namesake(*n, step.substr(0, hash), std::stoi(step.substr(hash + 1)));
  }
  return n;
}

void collect(const Node& node, const std::string& path, std::vector<ClipPlace>& out) {
  if (!node.visible()) return;
  if (auto* clip = dynamic_cast<const Clip*>(&node)) {
    Behaviour* b = clip->behaviour();
    out.push_back(
        {path, {clip->currentFrame(), clip->playing(), b ? b->place() : std::vector<double>{}}});
  }
  // Nodes that are not clips add a step to the path but no entry of their own.
  for (const auto& child : node.children()) {
    std::string step = child->name() + "#" + std::to_string(rankAmongNamesakes(*child));
    collect(*child, path.empty() ? step : path + "/" + step, out);
  }
}

}  // namespace

std::vector<ClipPlace> placesShown(const Stage& stage) {
  std::vector<ClipPlace> out;
  if (stage.root()) collect(*stage.root(), "", out);
  return out;
}

namespace {

// A page is read on a worker: the frames may not outrun it.
bool loadingBelow(const Node& node) {
  if (auto* loader = dynamic_cast<const Loader*>(&node);
      loader && loader->state() == LoadState::Loading)
    return true;
  return std::any_of(node.children().begin(), node.children().end(),
                     [](const auto& child) { return loadingBelow(*child); });
}

}  // namespace

void returnToPlaces(Stage& stage, const std::vector<ClipPlace>& places, int maxFrames) {
  double frameMs = 1000.0 / stage.config().fps;
  double deadline = steadyMs() + kReturnWaitMs;
  // The frames and the deadline are shared by all the places, so a clip that never appears uses up
  // what later ones could have waited for.
  for (const ClipPlace& p : places) {
    Node* node = nodeAt(stage, p.path);
    while (!node && steadyMs() < deadline) {
      bool loading = stage.root() && loadingBelow(*stage.root());
      if (maxFrames <= 0 && !loading) break;
      if (loading) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (Fetcher* fetcher = stage.fetcher()) fetcher->waitIdle(frameMs);
      if (maxFrames-- > 0) {
        stage.advanceTime(frameMs);
      } else {
        // The frames are spent but a loader is still reading: posted work runs so that the movie
        // can arrive, without moving the stage's clock on.
        stage.runPosted();
      }
      node = nodeAt(stage, p.path);
    }
    // Null for a path not found and for a node that is no longer a clip; both are passed over.
    auto* clip = dynamic_cast<Clip*>(node);
    if (!clip) continue;
    if (Behaviour* b = clip->behaviour()) {
      b->returnTo(*clip, p.place);
    } else {
      Behaviour().returnTo(*clip, p.place);
    }
    stage.flushTrash();
  }
  stage.runPosted();
}

}  // namespace stage
