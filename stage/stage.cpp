/*
 * Runs a display tree for its host: ticks its clips, delivers finished downloads, runs posted work
 * and destroys what was discarded. The clock calls back into tickFrame(), markChanged() and
 * flushTrash(), so advancing time drives the rest. Nodes given to trash() live on until
 * flushTrash(), which runs late in a frame and after a change of root or overlay. Changes raise
 * one counter, and damage marks pair an area with its value, so a renderer can ask what was
 * damaged since a count it remembers.
 */
#include "stage/stage.h"

#include <algorithm>
#include <iterator>
#include <random>

#include "stage/audio/audio.h"
#include "stage/display/clip.h"
#include "stage/platform/fetcher.h"
#include "stage/platform/library_cache.h"
#include "stage/platform/platform.h"

namespace stage {

namespace {

// Stand-ins so that a bare stage (runtime tests) needs no services.
class SilentAudio : public Audio {
 public:
  void play(const std::string&) override {}
  void stopAll() override {}
  std::vector<std::string> playing() const override { return {}; }
};

class InertPlatform : public Platform {
 public:
  std::string osName() const override { return "Linux"; }
  void requestFullScreen() override { full_ = true; }
  void leaveFullScreen() override { full_ = false; }
  bool fullScreen() const override { return full_; }
  void sendHostCommand(const std::string&) override {}
  void exitApplication() override { exited_ = true; }
  bool exited() const override { return exited_; }
  void debugLine(const std::string&) override {}

 private:
  bool full_ = false, exited_ = false;
};

class EngineRandom : public Random {
 public:
  // Drops 11 of the 64 bits to keep the 53 that a double holds exactly, giving 0 up to but not
  // including 1: 2^63 becomes 2^52, then 0.5.
  double next() override { return double(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_{std::random_device{}()};
};

void collectClips(Node& n, std::vector<Clip*>& out) {
  if (auto* c = n.as<Clip>()) out.push_back(c);
  for (auto& child : n.children()) collectClips(*child, out);
}

}  // namespace

Stage::Stage(StageConfig config, Services services)
    : config_(config),
      services_(services),
      clock_(config.fps,
             {[this] { tickFrame(); }, [this] { markChanged(); }, [this] { flushTrash(); }}),
      input_(*this, {0, 0, config.width, config.height}) {
  if (!services_.audio) {
    nullAudio_ = std::make_unique<SilentAudio>();
    services_.audio = nullAudio_.get();
  }
  if (!services_.platform) {
    nullPlatform_ = std::make_unique<InertPlatform>();
    services_.platform = nullPlatform_.get();
  }
  if (!services_.libraries) {
    ownLibraries_ = std::make_unique<LibraryCache>();
    services_.libraries = ownLibraries_.get();
  }
  if (!services_.random) {
    defaultRandom_ = std::make_unique<EngineRandom>();
    services_.random = defaultRandom_.get();
  }
}

// The trees go first by hand: members are destroyed in reverse order, so trash_ would otherwise be
// gone while node destructors may still hand it nodes.
Stage::~Stage() {
  root_.reset();
  overlay_.reset();
  trash_.clear();
}

// Behaviours reach the whole runtime from any node; the display itself only knows its host.
Stage& Node::stage() const {
  return dynamic_cast<Stage&>(host());
}

Audio& Stage::audio() const {
  return *services_.audio;
}
Platform& Stage::platform() const {
  return *services_.platform;
}
Random& Stage::random() const {
  return *services_.random;
}

std::optional<std::string> Stage::settingOverride(std::string_view name) const {
  if (!services_.settings) return std::nullopt;
  auto it = services_.settings->find(name);
  if (it == services_.settings->end()) return std::nullopt;
  return it->second;
}

void Stage::setRoot(std::unique_ptr<Node> root) {
  if (root_) root_->discardChildren();  // its children go before its behaviour, as they always did
  Node::discard(std::move(root_));
  root_ = std::move(root);
  markChanged();
  // Started only once root_ holds it, so that code run by the start finds the new tree through
  // root(); a null root or another kind of node is skipped.
  if (auto* clip = dynamic_cast<Clip*>(root_.get())) clip->start();
  flushTrash();
  input_.focus().refresh();
}

void Stage::setOverlay(std::unique_ptr<Node> overlay) {
  Node::discard(std::move(overlay_));
  overlay_ = std::move(overlay);
  markChanged();
  flushTrash();
}

void Stage::tickFrame() {
  std::vector<Clip*> clips;
  if (root_) collectClips(*root_, clips);
  for (Clip* c : clips) {
    // The list was made before the first tick, so a clip removed by an earlier one is still in it;
    // a clip added meanwhile waits for the next frame.
    if (!c->removed()) c->tick();
  }
  if (services_.fetcher) services_.fetcher->deliver();
  clock_.runPosted();
  flushTrash();
  input_.focus().refresh();
}

void Stage::runPendingWork() {
  if (services_.fetcher) services_.fetcher->deliver();
  clock_.runPosted();
}

void Stage::trash(std::unique_ptr<Node> node) {
  trash_.push_back(std::move(node));
}

void Stage::flushTrash() {
  while (!trash_.empty()) {
    // Moved out first, so that nodes discarded by these destructors land in trash_ and not in the
    // vector being cleared; the loop then takes them too.
    auto batch = std::move(trash_);
    trash_.clear();
    batch.clear();  // destructors may discard more
  }
}

void Stage::markDamaged(const Rect& stageArea) {
  if (stageArea.empty()) return;
  markChanged();
  // Renderers compose soon after; one that never looks again must not make this grow.
  constexpr size_t kKeptMarks = 64;
  if (damageMarks_.size() >= kKeptMarks) {
    auto half = damageMarks_.begin() + kKeptMarks / 2;
    // With marks for changes 1 to 64 kept, the next one lets 1 to 32 go and sets this to 32:
    // damagedSince(32) can still answer in full, damagedSince(31) returns false.
    damageDropped_ = std::prev(half)->change;
    damageMarks_.erase(damageMarks_.begin(), half);
  }
  damageMarks_.push_back({changes_, stageArea});
}

bool Stage::damagedSince(uint64_t since, std::vector<Rect>& out) const {
  if (since < damageDropped_) return false;
  for (const DamageMark& m : damageMarks_) {
    if (m.change > since) out.push_back(m.area);
  }
  return true;
}

}  // namespace stage
