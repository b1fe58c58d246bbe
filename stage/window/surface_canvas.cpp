#include "stage/window/surface_canvas.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace stage {

namespace {

// Work on this many pixels is split across threads: the window's memory is new at the first
// frame and after a resize, and faulting it in page by page on one thread was most of the first
// frame.
constexpr long kBandedArea = 256 * 1024;
constexpr int kMaxBands = 4;

// Cairo's RGB24: 32-bit words, the top byte unused.
bool xrgb(const SDL_Surface& s) {
  Uint32 f = s.format->format;
  return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

// Runs `rows(y0, y1)` over the rows of `r`, in bands on several threads when it is large.
void inBands(const SDL_Rect& r, const std::function<void(int, int)>& rows) {
  int bands = 1;
  if (long(r.w) * r.h >= kBandedArea) {
    bands = std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxBands);
  }
  std::vector<std::future<void>> helpers;
  for (int b = 1; b < bands; ++b) {
    int y0 = r.y + r.h * b / bands, y1 = r.y + r.h * (b + 1) / bands;
    helpers.push_back(std::async(std::launch::async, [&, y0, y1] { rows(y0, y1); }));
  }
  rows(r.y, r.y + r.h / bands);
  for (auto& h : helpers) h.get();
}

void copyRect(SDL_Surface& from, SDL_Surface& to, const SDL_Rect& asked) {
  SDL_Rect all{0, 0, from.w, from.h}, r;
  if (!SDL_IntersectRect(&asked, &all, &r)) return;
  if (!xrgb(from) || !xrgb(to)) {
    SDL_Rect at = r;
    SDL_BlitSurface(&from, &r, &to, &at);
    return;
  }
  auto* src = static_cast<const Uint8*>(from.pixels) + size_t(r.x) * 4;
  auto* dst = static_cast<Uint8*>(to.pixels) + size_t(r.x) * 4;
  inBands(r, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      std::memcpy(dst + size_t(y) * size_t(to.pitch), src + size_t(y) * size_t(from.pitch),
                  size_t(r.w) * 4);
    }
  });
}

}  // namespace

Status SurfaceCanvas::attach(SDL_Window* window) {
  // Otherwise SDL backs the surface with a GL texture of its own, which is what this path avoids.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window_ = window;
  SDL_Surface* s = windowSurface();
  if (!s) {
    window_ = nullptr;
    return Error{"", 0, std::string("cannot draw in the window: ") + SDL_GetError()};
  }
  if (backend_.targeted()) {
    auto* pixels = static_cast<Uint8*>(s->pixels);
    inBands({0, 0, s->w, s->h}, [&](int y0, int y1) {
      std::memset(pixels + size_t(y0) * size_t(s->pitch), 0, size_t(y1 - y0) * size_t(s->pitch));
    });
  }
  return ok();
}

SDL_Surface* SurfaceCanvas::windowSurface() {
  SDL_Surface* s = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  Aim now = s ? Aim{s, s->pixels, s->w, s->h, s->pitch} : Aim{};
  if (!(now == aimed_)) {
    aimed_ = now;
    frame_.reset();
    if (s && xrgb(*s)) {
      backend_.target(static_cast<unsigned char*>(s->pixels), s->w, s->h, s->pitch);
    } else {
      backend_.target(nullptr, 0, 0, 0);
    }
  }
  return s;
}

SDL_Point SurfaceCanvas::outputSize() {
  SDL_Surface* s = windowSurface();
  return s ? SDL_Point{s->w, s->h} : SDL_Point{0, 0};
}

SDL_Surface* SurfaceCanvas::frameSurface() {
  cairo_surface_t* frame = backend_.frame();
  if (!frame || cairo_surface_status(frame) != CAIRO_STATUS_SUCCESS) return nullptr;
  unsigned char* pixels = cairo_image_surface_get_data(frame);
  int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
  int stride = cairo_image_surface_get_stride(frame);
  if (!frame_ || frame_->pixels != pixels || frame_->w != w || frame_->h != h ||
      frame_->pitch != stride) {
    frame_.reset(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, stride, SDL_PIXELFORMAT_RGB888));
  }
  return frame_.get();
}

void SurfaceCanvas::present(const Damage& drawn, bool everything) {
  SDL_Surface* window = windowSurface();
  if (!window) return;
  Damage all = Damage::whole(window->w, window->h);
  const Damage& shown = everything ? all : drawn;
  if (!backend_.targeted()) {
    SDL_Surface* frame = frameSurface();
    // A size change since the compose: the next frame is drawn whole at the new size.
    if (!frame || window->w != frame->w || window->h != frame->h) return;
    for (const SDL_Rect& r : shown.rects()) copyRect(*frame, *window, r);
  }
  if (!shown.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, shown.rects().data(), int(shown.rects().size()));
  }
}

}  // namespace stage
