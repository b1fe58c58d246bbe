/*
 * Chooses a backend once, from the renderer it is given: an accelerated one gets SdlBackend, any
 * other gets Cairo composing in memory. The constructor sets just one of gpu_ and memory_, and
 * backend() and present() branch on that. For Cairo, present() uploads the frame to a texture and
 * stretches it over the output.
 */
#include "stage/window/window_canvas.h"

namespace stage {

namespace {

bool accelerated(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // A failed query counts as not accelerated, which leads to Cairo.
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
}

}  // namespace

WindowCanvas::WindowCanvas(SDL_Renderer* renderer) : renderer_(renderer) {
  if (accelerated(renderer)) {
    gpu_ = std::make_unique<SdlBackend>(renderer);
  } else {
    memory_ = std::make_unique<CairoBackend>();
  }
}

DrawBackend& WindowCanvas::backend() {
  if (gpu_) return *gpu_;
  return *memory_;
}

void WindowCanvas::present() {
  if (memory_) {
    cairo_surface_t* frame = memory_->frame();
    int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
    // The texture is kept while the frame's size holds; after a failed creation upload_ is null,
    // so the next call tries again.
    if (!upload_ || w != uploadWidth_ || h != uploadHeight_) {
      upload_.reset(
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h));
      uploadWidth_ = w, uploadHeight_ = h;
      SDL_SetTextureBlendMode(upload_.get(), SDL_BLENDMODE_NONE);
    }
    if (upload_) {
      SDL_UpdateTexture(upload_.get(), nullptr, cairo_image_surface_get_data(frame),
                        cairo_image_surface_get_stride(frame));
      SDL_RenderCopy(renderer_, upload_.get(), nullptr, nullptr);
    }
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace stage
