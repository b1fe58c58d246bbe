/*
 * Plays a timeline by moving from frame to frame, whether on a tick, by number or by label. Every
 * move ends in enterFrame(), which first makes, discards or tweens the placed children, then runs
 * any waiting prepare steps once, and last runs the frame's action, so an action finds its
 * children in place. placed_ has one entry for each placement of the timeline, at the same index.
 * Actions can move the clip again from inside a move, so state is set before they run.
 */
#include "stage/display/clip.h"

#include <algorithm>

#include "stage/display/node_host.h"

namespace stage {

Clip::Clip(NodeHost& host, std::shared_ptr<const Timeline> timeline)
    : Node(host, NodeKind::Clip),
      timeline_(std::move(timeline)),
      placed_(timeline_->placements.size()) {}

std::optional<int> Clip::frameOf(const std::string& label) const {
  for (auto& [name, frame] : timeline_->labels) {
    if (name == label) return frame;
  }
  return std::nullopt;
}

std::string Clip::labelAt(int frame) const {
  for (auto& [name, f] : timeline_->labels) {
    if (f == frame) return name;
  }
  return {};
}

std::optional<std::string> Clip::setting(std::string_view name) const {
  if (auto over = host().settingOverride(name)) return over;
  auto it = timeline_->settings.find(name);
  if (it == timeline_->settings.end()) return std::nullopt;
  return it->second;
}

void Clip::setFrameAction(int frame, Handler action) {
  // A frame outside the timeline is ignored silently. An action set for the current frame waits
  // until that frame is entered again.
  if (frame < 1 || frame > totalFrames()) return;
  actions_[frame] = std::move(action);
}

void Clip::start() {
  playing_ = true;
  enterFrame(1);
}

bool Clip::playFrom(int frame) {
  if (frame < 1 || frame > totalFrames()) return false;
  // Set before the frame is entered, so that a stop() in the frame's action holds.
  playing_ = true;
  enterFrame(frame);
  return true;
}

bool Clip::stopAt(int frame) {
  if (frame < 1 || frame > totalFrames()) return false;
  playing_ = false;
  enterFrame(frame);
  return true;
}

bool Clip::playFrom(const std::string& label) {
  auto f = frameOf(label);
  return f && playFrom(*f);
}

bool Clip::stopAt(const std::string& label) {
  auto f = frameOf(label);
  return f && stopAt(*f);
}

void Clip::nextFrame() {
  playing_ = false;
  if (frame_ < totalFrames()) enterFrame(frame_ + 1);
}

void Clip::prevFrame() {
  playing_ = false;
  if (frame_ > 1) enterFrame(frame_ - 1);
}

void Clip::tick() {
  if (!playing_ || removed()) return;
  // Going on would enter frame 1 again and repeat its action on every tick.
  if (totalFrames() == 1) return;  // a one-frame clip that plays shows the same frame
  enterFrame(frame_ < totalFrames() ? frame_ + 1 : 1);
}

void Clip::enterFrame(int frame) {
  if (frame != frame_) changed();
  frame_ = frame;
  updatePlacements(frame);
  if (!prepare_.empty()) {
    // Taken out before running, so a step that moves the clip does not run the list again, and a
    // step added meanwhile waits for the next entry.
    auto once = std::move(prepare_);
    prepare_.clear();
    for (auto& step : once) step();
  }
  // The action may move this clip again; that nested entry is complete when it returns.
  if (auto it = actions_.find(frame); it != actions_.end() && it->second) {
    // A copy, because the action may replace itself through setFrameAction() while it runs.
    Handler run = it->second;
    run();
  }
}

void Clip::updatePlacements(int frame) {
  const auto& specs = timeline_->placements;
  for (size_t i = 0; i < specs.size(); ++i) {
    const Placement& p = specs[i];
    bool here = frame >= p.first && frame <= p.last;
    Node* child = placed_[i].get();
    if (child && child->parent() != this) child = nullptr;  // taken away
    if (!here) {
      if (child) discardChild(child);
      placed_[i].reset();
      continue;
    }
    if (!child) {
      std::unique_ptr<Node> made = p.make(host());
      if (!made) continue;
      made->placementIndex = static_cast<int>(i);
      if (p.keys.size() >= 2) applyKeys(*made, p, frame);
      // Keep depth order: before the first child of a later placement or made at run time.
      size_t at = children().size();
      // With children of index 0, 2 and -1, a child of placement 1 goes in at position 1, before
      // the 2.
      for (size_t k = 0; k < children().size(); ++k) {
        int idx = children()[k]->placementIndex;
        if (idx < 0 || idx > static_cast<int>(i)) {
          at = k;
          break;
        }
      }
      Node* raw = made.get();
      insertChild(at, std::move(made));
      // Recorded before the child starts: its first action may move this clip, and an empty entry
      // would then make a second child.
      placed_[i] = raw;
      if (auto* clip = dynamic_cast<Clip*>(raw)) clip->start();
    } else if (p.keys.size() >= 2) {
      applyKeys(*child, p, frame);
    }
  }
}

namespace {

// Maps 0 to 0 and 1 to 1 for each ease. At 0.5, In gives 0.25 and Out 0.75; InOut gives 0.125 at
// 0.25 and 0.875 at 0.75, its halves meeting at 0.5.
double eased(double t, Ease ease) {
  switch (ease) {
    case Ease::In:
      return t * t;
    case Ease::Out:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOut:
      return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::Linear:
      break;
  }
  return t;
}

}  // namespace

void Clip::applyKeys(Node& child, const Placement& p, int frame) {
  const auto& keys = p.keys;
  // Finds the last key at or before the frame, or the first key when all are later. Keys must be
  // in frame order.
  size_t k = 0;
  while (k + 1 < keys.size() && keys[k + 1].frame <= frame) ++k;
  const Keyframe& a = keys[k];
  // Null on a key's own frame, before the first key and after the last, where the values of a hold
  // unchanged.
  const Keyframe* b = (k + 1 < keys.size() && frame > a.frame) ? &keys[k + 1] : nullptr;
  double t = 0;
  if (b && b->frame > a.frame) {
    // Between keys at frames 1 and 11, frame 6 gives 5 / 10 = 0.5; x from 0 to 100 is then 50 when
    // linear and 25 with In.
    t = eased(std::clamp(double(frame - a.frame) / double(b->frame - a.frame), 0.0, 1.0), a.ease);
  }
  if (frame < a.frame) t = 0;
  auto mix = [&](const std::optional<double>& va, const std::optional<double>& vb,
                 double current) -> double {
    // A property this key does not give keeps the child's present value, even if the next key
    // gives one.
    if (!va) return current;
    if (!b || !vb) return *va;
    return *va + (*vb - *va) * t;
  };
  child.setX(mix(a.x, b ? b->x : std::nullopt, child.x()));
  child.setY(mix(a.y, b ? b->y : std::nullopt, child.y()));
  child.setScaleX(mix(a.scaleX, b ? b->scaleX : std::nullopt, child.scaleX()));
  child.setScaleY(mix(a.scaleY, b ? b->scaleY : std::nullopt, child.scaleY()));
  child.setRotation(mix(a.rotation, b ? b->rotation : std::nullopt, child.rotation()));
  child.setAlpha(mix(a.alpha, b ? b->alpha : std::nullopt, child.alpha()));
}

void Behaviour::returnTo(Clip& self, const Place& place) {
  // On the same frame only the playing flag changes, so the frame's action does not run again.
  if (self.currentFrame() != place.frame) {
    if (place.playing) {
      self.playFrom(place.frame);
    } else {
      self.stopAt(place.frame);
    }
  } else if (place.playing) {
    self.play();
  } else {
    self.stop();
  }
}

}  // namespace stage
