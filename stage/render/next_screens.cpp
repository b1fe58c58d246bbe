#include "stage/render/next_screens.h"

#include <algorithm>
#include <cstdlib>

#include "stage/display/clip.h"
#include "stage/display/picture.h"
#include "stage/display/shape.h"
#include "stage/display/text_block.h"

namespace stage {

namespace {

// Symbols inside symbols deeper than this are not foreseen (and a symbol placing itself ends).
constexpr int kMaxDepth = 12;

class Walk {
 public:
  Walk(Stage& stage, const Movie& movie, size_t maxLeaves)
      : stage_(stage), movie_(movie), max_(maxLeaves) {}

  // A placement as it would be made; one that moves, fades in or is filled in by a template is
  // left to its screen.
  void place(const PlacementDef& p, const Matrix& parent, int depth) {
    if (!p.visible || p.alpha <= 0 || !p.keys.empty() || !p.overrides.empty()) return;
    symbol(p.symbol, parent * Matrix::of(p.x, p.y, p.scaleX, p.scaleY, p.rotation), depth + 1);
  }

  void symbol(const std::string& key, const Matrix& m, int depth) {
    auto it = movie_.symbols.find(key);
    if (full() || depth > kMaxDepth || it == movie_.symbols.end()) return;
    const auto& def = it->second.def;
    if (const auto* c = std::get_if<ClipDef>(&def)) {
      if (!c->overrides.empty()) return;
      for (const PlacementDef& p : c->placements) {
        if (p.first <= 1 && (p.last == 0 || p.last >= 1)) place(p, m, depth);
      }
    } else if (const auto* b = std::get_if<ButtonDef>(&def)) {
      for (const PlacementDef& p : b->up) place(p, m, depth);
    } else if (const auto* t = std::get_if<TextDef>(&def)) {
      add(std::make_unique<TextBlock>(stage_, t->text, t->style, t->width, t->height, t->wrap), m);
    } else if (const auto* s = std::get_if<ShapeDef>(&def)) {
      add(std::make_unique<Shape>(stage_, s->data), m);
    } else if (const auto* pic = std::get_if<PictureDef>(&def)) {
      add(std::make_unique<Picture>(stage_, pic->png, pic->width, pic->height), m);
    }
  }

  // The placements `clip` makes afresh on entering `frame` from the frame it shows.
  void frame(const Clip& clip, const ClipDef& def, int frame) {
    auto spans = [&](const PlacementDef& p, int f) {
      return p.first <= f && (p.last == 0 ? def.frames : p.last) >= f;
    };
    Matrix at = clip.stageMatrix();
    for (const PlacementDef& p : def.placements) {
      if (spans(p, frame) && !spans(p, clip.currentFrame())) place(p, at, 0);
    }
  }

  bool full() const { return leaves.size() >= max_; }
  std::vector<NextLeaf> leaves;

 private:
  void add(std::unique_ptr<Node> leaf, const Matrix& m) {
    if (!full()) leaves.push_back({std::move(leaf), m});
  }
  Stage& stage_;
  const Movie& movie_;
  size_t max_;
};

// The shown clips stopped at one of several frames, the root first and then by depth.
std::vector<const Clip*> shownClips(const Stage& stage) {
  std::vector<const Clip*> clips;
  std::vector<const Node*> level;
  if (stage.root()) level.push_back(stage.root());
  while (!level.empty()) {
    std::vector<const Node*> below;
    for (const Node* n : level) {
      if (!n->visible() || n->alpha() <= 0) continue;
      if (n->kind() == NodeKind::Clip) {
        const auto* clip = static_cast<const Clip*>(n);
        // A clip playing is an animation; a screen is a frame stopped at.
        if (clip->totalFrames() > 1 && !clip->playing()) clips.push_back(clip);
      }
      for (const auto& child : n->children()) below.push_back(child.get());
    }
    level.swap(below);
  }
  return clips;
}

}  // namespace

std::vector<NextLeaf> nextScreenLeaves(Stage& stage, const Movie& movie, size_t maxLeaves) {
  Walk walk(stage, movie, maxLeaves);
  for (const Clip* clip : shownClips(stage)) {
    auto it = movie.symbols.find(clip->symbol());
    const ClipDef* def =
        it == movie.symbols.end() ? nullptr : std::get_if<ClipDef>(&it->second.def);
    // A clip of the same name in a loaded movie is another symbol.
    if (!def || def->frames != clip->totalFrames() ||
        !std::all_of(def->labels.begin(), def->labels.end(),
                     [&](const auto& l) { return clip->frameOf(l.first) == l.second; }))
      continue;
    int now = clip->currentFrame();
    std::vector<int> frames{now + 1, now - 1};
    for (const auto& [label, f] : def->labels) frames.push_back(f);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    std::stable_sort(frames.begin(), frames.end(),
                     [&](int a, int b) { return std::abs(a - now) < std::abs(b - now); });
    for (int f : frames) {
      if (f != now && f >= 1 && f <= def->frames) walk.frame(*clip, *def, f);
    }
    if (walk.full()) break;
  }
  return std::move(walk.leaves);
}

std::vector<std::pair<uint64_t, int>> shownFrames(const Stage& stage) {
  std::vector<std::pair<uint64_t, int>> out;
  for (const Clip* clip : shownClips(stage)) out.emplace_back(clip->id(), clip->currentFrame());
  return out;
}

}  // namespace stage
