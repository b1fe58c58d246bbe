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
  float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
  Point corner[4];
  double localW = t.width / t.scale, localH = t.height / t.scale;
  if (found.exact && axisAligned(m) && std::abs(m.a - m.d) < 1e-9) {
    // At rest and upright: whole pixels, one texel to one pixel.
    Point tl = m.apply(t.origin);
    double x = std::round(tl.x), y = std::round(tl.y);
    corner[0] = {x, y};
    corner[1] = {x + t.width, y};
    corner[2] = {x, y + t.height};
    corner[3] = {x + t.width, y + t.height};
  } else {
    for (int i = 0; i < 4; ++i) {
      corner[i] = m.apply({t.origin.x + u[i] * localW, t.origin.y + v[i] * localH});
    }
  }
  SDL_Color tint{255, 255, 255, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))};
  SDL_Vertex vert[4];
  for (int i = 0; i < 4; ++i) {
    vert[i] = {
        {static_cast<float>(corner[i].x), static_cast<float>(corner[i].y)}, tint, {u[i], v[i]}};
  }
  const int indices[6] = {0, 1, 2, 2, 1, 3};
  SDL_RenderGeometry(renderer_, t.texture.get(), vert, 4, indices, 6);
}

}  // namespace stage
