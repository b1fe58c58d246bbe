#include "stage/render/compositor.h"

#include <algorithm>
#include <cmath>

#include "stage/render/leaf_raster.h"

namespace stage {

namespace {

bool isLeaf(const Node& n) {
  return n.kind() == NodeKind::Text || n.kind() == NodeKind::Shape || n.kind() == NodeKind::Picture;
}

bool axisAligned(const Matrix& m) {
  return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9 && m.a > 0 && m.d > 0;
}

struct Affine {
  double radians = 0, scaleX = 1, scaleY = 1;
  bool mirrored = false;  // the second axis points the other way: drawn flipped vertically
};

Affine decompose(const Matrix& m) {
  Affine a;
  a.radians = std::atan2(m.b, m.a);
  a.scaleX = std::hypot(m.a, m.b);
  // The second column seen in the first column's frame; its cross part would be a skew.
  double along = -m.c * std::sin(a.radians) + m.d * std::cos(a.radians);
  a.mirrored = along < 0;
  a.scaleY = std::abs(along);
  return a;
}

SDL_Rect pixelRect(const Viewport& v, const StageConfig& c) {
  int x0 = static_cast<int>(std::lround(v.offsetX));
  int y0 = static_cast<int>(std::lround(v.offsetY));
  int x1 = static_cast<int>(std::lround(v.offsetX + c.width * v.scale));
  int y1 = static_cast<int>(std::lround(v.offsetY + c.height * v.scale));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Compositor::Compositor(SDL_Renderer* renderer, TextEngine& text)
    : renderer_(renderer), cache_(renderer, text) {}

bool Compositor::needsFrame(const Stage& stage, const Viewport& view, double nowMs) const {
  if (composedChanges_ != stage.changes() || !(view == view_)) return true;
  return restDue_ && nowMs >= *restDue_;
}

void Compositor::compose(const Stage& stage, const Viewport& view, double nowMs) {
  ++frame_;
  view_ = view;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  SDL_Rect stageRect = pixelRect(view, stage.config());
  // Whatever stands off the stage (controls parked at x = -800) stays out of the bars.
  SDL_RenderSetClipRect(renderer_, &stageRect);
  SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
  SDL_RenderFillRect(renderer_, &stageRect);
  if (Node* root = stage.root()) drawTree(*root, view.matrix(), 1, true, nowMs);
  SDL_RenderSetClipRect(renderer_, nullptr);
  cache_.sweep(frame_);
  composedChanges_ = stage.changes();
  restDue_ = cache_.restDue();
}

void Compositor::drawTree(const Node& node, const Matrix& parent, double parentAlpha, bool shown,
                          double nowMs) {
  Matrix m = parent * node.localMatrix();
  double alpha = parentAlpha * node.alpha();
  // Hidden nodes are still walked: their textures stay cached while they are in the tree.
  shown = shown && node.visible() && alpha > 0;
  if (isLeaf(node)) {
    if (shown) {
      drawLeaf(node, m, alpha, nowMs);
    } else {
      cache_.keep(node, frame_);
    }
  }
  for (auto& child : node.children()) drawTree(*child, m, alpha, shown, nowMs);
}

void Compositor::drawLeaf(const Node& leaf, const Matrix& m, double alpha, double nowMs) {
  Rect onOutput = m.map(drawnBounds(leaf));
  Rect output{0, 0, double(view_.outputWidth), double(view_.outputHeight)};
  if (onOutput.intersected(output).empty()) {
    cache_.keep(leaf, frame_);
    return;
  }
  LeafCache::Lookup found = cache_.get(leaf, m.scaleFactor(), nowMs, frame_);
  if (!found.texture) return;
  const LeafTexture& t = *found.texture;
  SDL_Texture* tex = t.texture.get();
  SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
  Point corner = m.apply(t.origin);
  if (found.exact && axisAligned(m) && std::abs(m.a - m.d) < 1e-9) {
    // At rest and upright: whole pixels, one texel to one pixel.
    SDL_Rect dst{int(std::lround(corner.x)), int(std::lround(corner.y)), t.width, t.height};
    SDL_RenderCopy(renderer_, tex, nullptr, &dst);
    return;
  }
  // A rotation, a scale per axis and a mirror image; a skew (a turned child of a parent scaled
  // unevenly) is drawn without it. Copies rather than triangles: SDL's software triangles fail
  // on large quads.
  Affine a = decompose(m);
  double w = t.width / t.scale * a.scaleX, h = t.height / t.scale * a.scaleY;
  double cs = std::cos(a.radians), sn = std::sin(a.radians);
  if (a.mirrored) corner = {corner.x + sn * h, corner.y - cs * h};  // the top-left after the flip
  SDL_FRect dst{float(corner.x), float(corner.y), float(w), float(h)};
  SDL_FPoint pivot{0, 0};
  SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, a.radians * 180 / M_PI, &pivot,
                    a.mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

}  // namespace stage
