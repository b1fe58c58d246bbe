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
  auto add = [&](std::initializer_list<double> values) {
    for (size_t n : open) layerContents_[n].insert(layerContents_[n].end(), values);
  };
  auto addRect = [&](const Rect& r) { add({r.x, r.y, r.w, r.h}); };
  for (size_t i = 0; i < steps_.size(); ++i) {
    const Step& s = steps_[i];
    switch (s.kind) {
      case Step::Kind::Leaf: {
        int k = drawnOf_[s.shown];
        if (k < 0 || !damage_.intersects(drawn_[k].bounds)) break;
        const Drawn& d = drawn_[k];
        const Matrix& m = d.toOutput;
        add({0, double(d.id), double(d.raster), double(reinterpret_cast<uintptr_t>(d.figure)),
             d.fill ? double(uint32_t(d.fill->r) << 24 | uint32_t(d.fill->g) << 16 |
                             uint32_t(d.fill->b) << 8 | d.fill->a)
                    : -1,
             d.alpha, double(d.sampling), m.a, m.b, m.c, m.d, m.tx, m.ty});
        addRect(d.bounds);
        if (d.clip) addRect(*d.clip);
        break;
      }
      case Step::Kind::PushClip:
        add({1, double(s.rects.size())});
        for (const Rect& r : s.rects) addRect(r);
        break;
      case Step::Kind::PopClip:
        add({2});
        break;
      case Step::Kind::BeginLayer:
        add({3});
        open.push_back(layerContents_.size());
        layerContents_.emplace_back();
        ends[i] = i;  // the index of its BeginLayer, until its end is found
        break;
      case Step::Kind::EndLayer: {
        open.pop_back();
        const Matrix& m = s.matrix;
        add({4, s.alpha, m.a, m.b, m.c, m.d, m.tx, m.ty, double(s.cut), double(s.rects.size())});
        for (const Rect& r : s.rects) addRect(r);
        // The innermost layer still open began at the latest BeginLayer without an end.
        for (size_t b = i; b-- > 0;) {
          if (steps_[b].kind == Step::Kind::BeginLayer && ends[b] == b) {
            ends[b] = i;
            break;
          }
        }
        break;
      }
      case Step::Kind::Fill:
        add({5, s.alpha});
        addRect(s.area);
        break;
    }
  }
  return ends;
}

}  // namespace stage
