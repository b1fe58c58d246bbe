/*
 * Turns leaf images into textures and draws them through an SDL renderer, frame by frame. adopt()
 * makes the texture that draw() later needs. begin() paints the empty stage and forgets old clips,
 * draw() and fill() go once through each rectangle of the topmost clip, and end() lifts the
 * renderer's clip. Within a frame the renderer's own clip rests at the stage: drawing narrows it
 * for a moment and then puts it back.
 */
#include "stage/render/sdl_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace stage {

namespace {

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
      // At full alpha both forms of the colour are the same.
      if (a == 255) continue;
      if (a == 0) {
        row[x] = 0;
        continue;
      }
      // Adding half the divisor rounds to the nearest: alpha 128 with colour 64 gives (16320 + 64)
      // / 128 = 128. The cap keeps a colour larger than its alpha from spilling into the next
      // channel.
      auto un = [&](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
      row[x] = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
    }
  }
}

// One limit that holds for both sides: the smaller of the two. A size reported as 0, or a failed
// query, counts as no limit.
int maxTextureSide(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  int unlimited = std::numeric_limits<int>::max();
  if (SDL_GetRendererInfo(renderer, &info) != 0) return unlimited;
  return std::min(info.max_texture_width > 0 ? info.max_texture_width : unlimited,
                  info.max_texture_height > 0 ? info.max_texture_height : unlimited);
}

struct Affine {
  double radians = 0, scaleX = 1, scaleY = 1;
  bool mirrored = false;  // the second axis points the other way: drawn flipped vertically
};

// Splits the matrix into a flip, a scale and then a turn, which is what SDL's copy can do. For a =
// 0, b = 2, c = -2, d = 0 it finds a quarter turn, both scales 2 and no flip.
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

}  // namespace

SdlBackend::SdlBackend(SDL_Renderer* renderer)
    : renderer_(renderer), maxSide_(maxTextureSide(renderer)) {}

std::optional<LeafImage> SdlBackend::adopt(LeafRaster raster) {
  cairo_surface_t* s = raster.surface.get();
  unpremultiply(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  std::unique_ptr<SDL_Texture, SdlTextureFree> tex(
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
  if (!tex) return std::nullopt;
  SDL_UpdateTexture(tex.get(), nullptr, cairo_image_surface_get_data(s),
                    cairo_image_surface_get_stride(s));
  SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
  // The texture is the only copy kept: the Cairo pixels go with `raster`.
  return LeafImage{nullptr, std::nullopt, std::move(tex), w, h, raster.origin, raster.scale};
}

void SdlBackend::begin(int, int, const SDL_Rect& stage, const Damage&, Color paper) {
  stage_ = stage;
  clips_.clear();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // Black over the whole output first, so that what lies outside the stage shows as bars.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  SDL_RenderSetClipRect(renderer_, &stage);
  SDL_SetRenderDrawColor(renderer_, paper.r, paper.g, paper.b, 255);
  SDL_RenderFillRect(renderer_, &stage);
}

void SdlBackend::pushClip(const std::vector<Rect>& outputRects) {
  // The first clip is cut to the stage and later ones to the clip below, so drawing needs to look
  // only at the top entry.
  std::vector<SDL_Rect> below = clips_.empty() ? std::vector<SDL_Rect>{stage_} : clips_.back();
  std::vector<SDL_Rect> mine;
  for (const Rect& r : outputRects) {
    int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
    // Rounded outward to whole pixels: x 1.5 with width 2 covers pixels 1 to 4, a width of 3.
    SDL_Rect px{x0, y0, int(std::ceil(r.x + r.w)) - x0, int(std::ceil(r.y + r.h)) - y0};
    for (const SDL_Rect& b : below) {
      SDL_Rect both;
      if (SDL_IntersectRect(&px, &b, &both)) mine.push_back(both);
    }
  }
  // Pushed even when empty: an empty top entry lets nothing be drawn, while an empty stack means
  // no clip but the stage. It also keeps each popClip() matched to its push.
  clips_.push_back(std::move(mine));
}

void SdlBackend::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  SDL_RenderSetClipRect(renderer_, &stage_);
}

void SdlBackend::apply(const SDL_Rect& r) {
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlBackend::fill(const Rect& outputRect, Color color, double alpha) {
  SDL_FRect r{float(outputRect.x), float(outputRect.y), float(outputRect.w), float(outputRect.h)};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // The two alphas multiply: 0.5 with a colour alpha of 200 gives 100.
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b,
                         Uint8(std::lround(std::clamp(alpha, 0.0, 1.0) * color.a)));
  auto once = [&] { SDL_RenderFillRectF(renderer_, &r); };
  if (clips_.empty()) {
    once();
  } else {
    for (const SDL_Rect& c : clips_.back()) {
      apply(c);
      once();
    }
    apply(stage_);
  }
}

void SdlBackend::draw(const LeafImage& image, const Matrix& toOutput, Sampling sampling,
                      double alpha) {
  bool aligned = sampling == Sampling::Aligned;
  SDL_Texture* tex = image.texture.get();
  if (!tex) return;
  if (clips_.empty()) {
    drawOnce(tex, image, toOutput, aligned, alpha);
    return;
  }
  // SDL clips to one rectangle: a union of them is the leaf drawn once through each.
  for (const SDL_Rect& c : clips_.back()) {
    apply(c);
    drawOnce(tex, image, toOutput, aligned, alpha);
  }
  apply(stage_);
}

void SdlBackend::drawOnce(SDL_Texture* tex, const LeafImage& image, const Matrix& toOutput,
                          bool aligned, double alpha) {
  // The alpha stays with the texture between draws, so it is set anew each time.
  SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
  Point corner = toOutput.apply({0, 0});
  if (aligned) {
    // Mirrored, pixel (0, 0) is at the right (or bottom) edge.
    bool acrossX = toOutput.a < 0, acrossY = toOutput.d < 0;
    // The image keeps its own pixel size here; only the matrix's signs and shift count. With the
    // corner at x = 100 and a width of 30, a mirrored image starts at 70.
    SDL_Rect dst{int(std::lround(corner.x)) - (acrossX ? image.width : 0),
                 int(std::lround(corner.y)) - (acrossY ? image.height : 0), image.width,
                 image.height};
    if (!acrossX && !acrossY) {
      SDL_RenderCopy(renderer_, tex, nullptr, &dst);
      return;
    }
    int flip = (acrossX ? SDL_FLIP_HORIZONTAL : 0) | (acrossY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyEx(renderer_, tex, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
    return;
  }
  // Copies rather than triangles: SDL's software triangles fail on large quads.
  Affine a = decompose(toOutput);
  double w = image.width * a.scaleX, h = image.height * a.scaleY;
  double cs = std::cos(a.radians), sn = std::sin(a.radians);
  // SDL flips within the rectangle, while the matrix mirrors across the corner, so the rectangle
  // moves by its height along the turned axis. Unturned, with height 40, a corner at y = 100 moves
  // to 60.
  if (a.mirrored) corner = {corner.x + sn * h, corner.y - cs * h};  // the top-left after the flip
  SDL_FRect dst{float(corner.x), float(corner.y), float(w), float(h)};
  // The turn is about the rectangle's top-left, where the corner was placed; a null pivot would
  // mean its centre.
  SDL_FPoint pivot{0, 0};
  SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, a.radians * 180 / M_PI, &pivot,
                    a.mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void SdlBackend::end() {
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace stage
