/*
 * Puts two drawing backends behind one interface, so a test can compose through backend() and then
 * read single pixels back without knowing which it has. The SDL output reads from the surface its
 * offscreen target finishes, the Cairo output from the backend's own frame. Both mask off the top
 * byte, so the colours compare as 0xRRGGBB.
 */
#include "tests/render_outputs.h"

#include "stage/render/cairo_backend.h"
#include "stage/render/offscreen_target.h"
#include "stage/render/sdl_backend.h"

namespace testing_support {

namespace {

class SdlOutput : public RenderOutput {
 public:
  explicit SdlOutput(std::unique_ptr<stage::OffscreenTarget> target)
      : target_(std::move(target)), backend_(target_->renderer()) {}
  stage::DrawBackend& backend() override { return backend_; }
  uint32_t pixel(int x, int y) override {
    SDL_Surface* s = target_->finish();
    // The pitch is in bytes, so it is divided by 4 to step in 32-bit pixels.
    return static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xffffff;
  }

 private:
  // Must stay declared before backend_, which is built from its renderer and has to be destroyed
  // first.
  std::unique_ptr<stage::OffscreenTarget> target_;
  stage::SdlBackend backend_;
};

class CairoOutput : public RenderOutput {
 public:
  stage::DrawBackend& backend() override { return backend_; }
  uint32_t pixel(int x, int y) override {
    cairo_surface_t* f = backend_.frame();
    const unsigned char* row =
        cairo_image_surface_get_data(f) + ptrdiff_t(y) * cairo_image_surface_get_stride(f);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xffffff;
  }

 private:
  stage::CairoBackend backend_;
};

}  // namespace

std::unique_ptr<RenderOutput> makeRenderOutput(const std::string& backend, int width, int height) {
  if (backend == "cairo") return std::make_unique<CairoOutput>();
  auto target = stage::OffscreenTarget::make(width, height);
  if (!target) return nullptr;
  return std::make_unique<SdlOutput>(std::move(*target));
}

}  // namespace testing_support
