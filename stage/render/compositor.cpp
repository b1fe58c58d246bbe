#include "stage/render/compositor.h"

#include <cmath>
#include <unordered_map>

#include "stage/display/text_block.h"
#include "stage/render/leaf_raster.h"

namespace stage {

namespace {

bool isLeaf(const Node& n) {
  return n.kind() == NodeKind::Text || n.kind() == NodeKind::Shape || n.kind() == NodeKind::Picture;
}

bool axisAligned(const Matrix& m) {
  return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9 && m.a > 0 && m.d > 0;
}

SDL_Rect pixelRect(const Viewport& v, const StageConfig& c) {
  int x0 = static_cast<int>(std::lround(v.offsetX));
  int y0 = static_cast<int>(std::lround(v.offsetY));
  int x1 = static_cast<int>(std::lround(v.offsetX + c.width * v.scale));
  int y1 = static_cast<int>(std::lround(v.offsetY + c.height * v.scale));
  return {x0, y0, x1 - x0, y1 - y0};
}

void layOutShown(const Node& node, double parentAlpha, TextMeasurer& text) {
  double alpha = parentAlpha * node.alpha();
  if (!node.visible() || alpha <= 0) return;
  if (node.kind() == NodeKind::Text) text.height(static_cast<const TextBlock&>(node));
  for (auto& child : node.children()) layOutShown(*child, alpha, text);
}

}  // namespace

void layOutShownText(const Stage& stage) {
  if (stage.root() && stage.textMeasurer()) layOutShown(*stage.root(), 1, *stage.textMeasurer());
}

Compositor::Compositor(DrawBackend& backend, TextEngine& text)
    : backend_(backend), cache_(backend, text) {}

bool Compositor::needsFrame(const Stage& stage, const Viewport& view, double nowMs) const {
  if (composedChanges_ != stage.changes() || !(view == view_)) return true;
  return restDue_ && nowMs >= *restDue_;
}

const Damage& Compositor::compose(const Stage& stage, const Viewport& view, double nowMs) {
  ++frame_;
  bool everything = !composedChanges_ || !(view == view_) || !backend_.keepsFrame();
  view_ = view;
  previous_.swap(drawn_);
  drawn_.clear();
  shown_.clear();
  if (Node* root = stage.root()) collect(*root, view.matrix(), 1, true);
  wants_.clear();
  for (const Shown& s : shown_) wants_.push_back({s.leaf, s.matrix.scaleFactor()});
  cache_.prefetch(wants_);
  for (const Shown& s : shown_) collectLeaf(*s.leaf, s.matrix, s.alpha, nowMs);
  findDamage(stage, everything);
  if (!damage_.empty()) {
    // Whatever stands off the stage (controls parked at x = -800) stays out of the bars.
    backend_.begin(view.outputWidth, view.outputHeight, pixelRect(view, stage.config()), damage_);
    for (const Drawn& d : drawn_) {
      if (damage_.intersects(d.bounds)) backend_.draw(*d.image, d.toOutput, d.aligned, d.alpha);
    }
    backend_.end();
  }
  cache_.sweep(frame_);
  composedChanges_ = stage.changes();
  restDue_ = cache_.restDue();
  return damage_;
}

void Compositor::findDamage(const Stage& stage, bool everything) {
  int w = view_.outputWidth, h = view_.outputHeight;
  std::vector<Rect> marked;
  if (!everything) everything = !stage.damagedSince(*composedChanges_, marked);
  if (everything) {
    damage_ = Damage::whole(w, h);
    return;
  }
  damage_ = Damage();
  for (const Rect& r : marked) damage_.add(view_.matrix().map(r), w, h);
  std::unordered_map<uint64_t, size_t> before;
  before.reserve(previous_.size());
  for (size_t i = 0; i < previous_.size(); ++i) before.emplace(previous_[i].id, i);
  std::vector<bool> matched(previous_.size(), false);
  size_t latest = 0;  // highest earlier position among the leaves seen so far
  for (const Drawn& d : drawn_) {
    auto it = before.find(d.id);
    if (it == before.end()) {
      damage_.add(d.bounds, w, h);
      continue;
    }
    const Drawn& old = previous_[it->second];
    matched[it->second] = true;
    // A leaf that now stands in front of one it stood behind: where they overlap changed.
    bool reordered = it->second < latest;
    latest = std::max(latest, it->second);
    if (reordered || !(old == d)) {
      damage_.add(old.bounds, w, h);
      damage_.add(d.bounds, w, h);
    }
  }
  for (size_t i = 0; i < previous_.size(); ++i) {
    if (!matched[i]) damage_.add(previous_[i].bounds, w, h);
  }
}

void Compositor::collect(const Node& node, const Matrix& parent, double parentAlpha, bool shown) {
  Matrix m = parent * node.localMatrix();
  double alpha = parentAlpha * node.alpha();
  // Hidden nodes are still walked: their images stay cached while they are in the tree.
  shown = shown && node.visible() && alpha > 0;
  if (isLeaf(node)) {
    Rect output{0, 0, double(view_.outputWidth), double(view_.outputHeight)};
    if (shown && !m.map(drawnBounds(node)).intersected(output).empty()) {
      shown_.push_back({&node, m, alpha});
    } else {
      cache_.keep(node, frame_);
    }
  }
  for (auto& child : node.children()) collect(*child, m, alpha, shown);
}

void Compositor::collectLeaf(const Node& leaf, const Matrix& m, double alpha, double nowMs) {
  LeafCache::Lookup found = cache_.get(leaf, m.scaleFactor(), nowMs, frame_);
  if (!found.image) return;
  const LeafImage& image = *found.image;
  Matrix toOutput =
      m * Matrix{1 / image.scale, 0, 0, 1 / image.scale, image.origin.x, image.origin.y};
  // At rest and upright: whole pixels, one to one.
  bool aligned = found.exact && axisAligned(m) && std::abs(m.a - m.d) < 1e-9;
  if (aligned) {
    Point corner = toOutput.apply({0, 0});
    toOutput = {1, 0, 0, 1, std::round(corner.x), std::round(corner.y)};
  }
  Rect bounds = toOutput.map({0, 0, double(image.width), double(image.height)});
  // A resampled image's filter reaches a pixel past its edge.
  if (!aligned) bounds = {bounds.x - 1, bounds.y - 1, bounds.w + 2, bounds.h + 2};
  drawn_.push_back({leaf.id(), found.raster, &image, toOutput, alpha, aligned, bounds});
}

}  // namespace stage
