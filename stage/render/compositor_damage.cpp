// What changed on the output since the last frame: the damage, and what each layer holds.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "stage/render/compositor.h"

namespace stage {

void Compositor::findDamage(const Stage& stage, bool everything) {
  int w = view_.outputWidth, h = view_.outputHeight;
  std::vector<Rect>& marked = marked_;
  marked.clear();
  if (!everything) everything = !stage.damagedSince(*composedChanges_, marked);
  if (everything) {
    damage_ = Damage::whole(w, h);
    return;
  }
  damage_ = Damage();
  for (const Rect& r : marked) damage_.add(view_.matrix().map(r), w, h);
  // What an effect moves, fades or cuts is not told by its leaves' places.
  for (const Rect& r : effectAreas_) damage_.add(r, w, h);
  for (const Rect& r : previousEffectAreas_) damage_.add(r, w, h);
  // Kept from frame to frame: a frame allocates nothing to find its damage.
  std::vector<std::pair<uint64_t, size_t>>& before = previousById_;
  before.clear();
  for (size_t i = 0; i < previous_.size(); ++i) before.emplace_back(previous_[i].id, i);
  std::sort(before.begin(), before.end());
  std::vector<bool>& matched = matched_;
  matched.assign(previous_.size(), false);
  // Leaves drawn in both frames stand in the same order: the tree has no way to move a node
  // among its siblings, and a node that leaves it never comes back under the same id.
  for (const Drawn& d : drawn_) {
    auto it = std::lower_bound(before.begin(), before.end(), std::pair{d.id, size_t(0)});
    if (it == before.end() || it->first != d.id) {
      damage_.add(d.bounds, w, h);
      continue;
    }
    const Drawn& old = previous_[it->second];
    matched[it->second] = true;
    if (!(old == d)) {
      damage_.add(old.bounds, w, h);
      damage_.add(d.bounds, w, h);
    }
  }
  for (size_t i = 0; i < previous_.size(); ++i) {
    if (!matched[i]) damage_.add(previous_[i].bounds, w, h);
  }
}

std::vector<size_t> Compositor::describeLayers() {
  layerContents_.clear();
  std::vector<size_t> ends(steps_.size(), 0), open;
  auto add = [&](const Step& s, const Drawn& leaf) {
    Held held{s, leaf};
    held.step.shown = 0;
    for (size_t n : open) layerContents_[n].push_back(held);
  };
  for (size_t i = 0; i < steps_.size(); ++i) {
    const Step& s = steps_[i];
    switch (s.kind) {
      case Step::Kind::Leaf: {
        int k = drawnOf_[s.shown];
        if (k >= 0 && damage_.intersects(drawn_[k].bounds)) add(s, drawn_[k]);
        break;
      }
      case Step::Kind::BeginLayer:
        add(s, {});
        open.push_back(layerContents_.size());
        layerContents_.emplace_back();
        ends[i] = i;  // the index of its BeginLayer, until its end is found
        break;
      case Step::Kind::EndLayer:
        open.pop_back();
        add(s, {});
        // The innermost layer still open began at the latest BeginLayer without an end.
        for (size_t b = i; b-- > 0;) {
          if (steps_[b].kind == Step::Kind::BeginLayer && ends[b] == b) {
            ends[b] = i;
            break;
          }
        }
        break;
      case Step::Kind::PushClip:
      case Step::Kind::PopClip:
      case Step::Kind::Fill:
        add(s, {});
        break;
    }
  }
  return ends;
}

}  // namespace stage
