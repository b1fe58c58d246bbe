#include "stage/render/leaf_cache.h"

#include <algorithm>
#include <cmath>

#include "stage/display/picture.h"
#include "stage/display/shape.h"
#include "stage/display/text_block.h"
#include "stage/render/leaf_raster.h"

namespace stage {

namespace {

// Scales this close count as the same: no visible difference, and no churn from rounding.
bool sameScale(double a, double b) {
  return std::abs(a - b) <= 0.002 * std::max(a, b);
}

// Cairo keeps premultiplied colour; SDL's blending wants straight colour.
void unpremultiply(cairo_surface_t* s) {
  unsigned char* data = cairo_image_surface_get_data(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      uint32_t a = p >> 24;
      if (a == 255) continue;
      if (a == 0) {
        row[x] = 0;
        continue;
      }
      auto un = [&](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
      row[x] = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
    }
  }
}

int maxTextureSide(SDL_Renderer* renderer) {
  constexpr int kLimit = 4096;  // a full-screen page zoomed in stays within memory
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return kLimit;
  int side = std::min(info.max_texture_width > 0 ? info.max_texture_width : kLimit,
                      info.max_texture_height > 0 ? info.max_texture_height : kLimit);
  return std::min(side, kLimit);
}

}  // namespace

LeafCache::LeafCache(SDL_Renderer* renderer, TextEngine& text)
    : renderer_(renderer), text_(text), maxSide_(maxTextureSide(renderer)) {}

LeafCache::ContentKey LeafCache::contentOf(const Node& leaf) {
  switch (leaf.kind()) {
    case NodeKind::Text:
      return {nullptr, static_cast<const TextBlock&>(leaf).revision()};
    case NodeKind::Shape:
      return {&static_cast<const Shape&>(leaf).data(), 0};
    case NodeKind::Picture:
      return {&static_cast<const Picture&>(leaf).png(), 0};
    default:
      return {};
  }
}

void LeafCache::rasterize(Entry& e, const Node& leaf, double scale) {
  ++rasterizations_;
  e.scale = scale;
  e.pending = false;
  e.texture.reset();
  auto raster = rasterizeLeaf(leaf, scale, maxSide_, text_);
  if (!raster) return;
  cairo_surface_t* s = raster->surface.get();
  unpremultiply(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  std::unique_ptr<SDL_Texture, SdlTextureFree> tex(
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
  if (!tex) return;
  SDL_UpdateTexture(tex.get(), nullptr, cairo_image_surface_get_data(s),
                    cairo_image_surface_get_stride(s));
  SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
  e.texture = LeafTexture{std::move(tex), w, h, raster->origin, raster->scale};
}

LeafCache::Lookup LeafCache::get(const Node& leaf, double scale, double nowMs, uint64_t frame) {
  auto [it, fresh] = entries_.try_emplace(leaf.id());
  Entry& e = it->second;
  e.seen = frame;
  ContentKey content = contentOf(leaf);
  if (fresh || !(e.content == content)) {
    e.content = content;
    rasterize(e, leaf, scale);
  } else if (sameScale(e.scale, scale)) {
    e.pending = false;
  } else {
    if (!e.pending || !sameScale(e.pendingScale, scale)) {
      e.pending = true;
      e.pendingScale = scale;
      e.pendingSince = nowMs;
    }
    if (nowMs - e.pendingSince >= kRestMs) rasterize(e, leaf, scale);
  }
  if (!e.texture) return {};
  return {&*e.texture, !e.pending};
}

void LeafCache::keep(const Node& leaf, uint64_t frame) {
  auto it = entries_.find(leaf.id());
  if (it == entries_.end()) return;
  it->second.seen = frame;
  it->second.pending = false;  // not shown: nothing to wait for
}

void LeafCache::sweep(uint64_t frame) {
  std::erase_if(entries_, [&](const auto& kv) { return kv.second.seen != frame; });
}

std::optional<double> LeafCache::restDue() const {
  std::optional<double> due;
  for (auto& [id, e] : entries_) {
    if (e.pending) due = std::min(due.value_or(e.pendingSince + kRestMs), e.pendingSince + kRestMs);
  }
  return due;
}

}  // namespace stage
