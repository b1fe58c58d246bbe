#include "stage/render/pixel_buffers.h"

#include <cstring>

namespace stage {

namespace {

cairo_user_data_key_t bufferKey;

struct Lent {
  std::shared_ptr<PixelBuffers> owner;
  std::unique_ptr<unsigned char[]> buffer;
  size_t bytes;
};

}  // namespace

std::shared_ptr<PixelBuffers> PixelBuffers::make(size_t keepBytes) {
  return std::shared_ptr<PixelBuffers>(new PixelBuffers(keepBytes));
}

CairoSurface PixelBuffers::surface(int width, int height, cairo_format_t format) {
  int stride = cairo_format_stride_for_width(format, width);
  if (width <= 0 || height <= 0 || stride <= 0)
    return CairoSurface(cairo_image_surface_create(format, width, height));
  size_t bytes = size_t(stride) * size_t(height);
  std::unique_ptr<unsigned char[]> buffer;
  {
    std::lock_guard lock(mutex_);
    // The smallest free buffer that holds it, unless it is more than twice the size.
    auto it = free_.lower_bound(bytes);
    if (it != free_.end() && it->first <= 2 * bytes) {
      bytes = it->first;
      buffer = std::move(it->second);
      freeBytes_ -= bytes;
      free_.erase(it);
    }
  }
  if (buffer)
    std::memset(buffer.get(), 0, size_t(stride) * size_t(height));
  else
    buffer.reset(new (std::nothrow) unsigned char[bytes]());
  if (!buffer) return CairoSurface(cairo_image_surface_create(format, 0, 0));
  unsigned char* data = buffer.get();
  CairoSurface s(cairo_image_surface_create_for_data(data, format, width, height, stride));
  auto lent = std::make_unique<Lent>(Lent{shared_from_this(), std::move(buffer), bytes});
  cairo_status_t attached =
      cairo_surface_set_user_data(s.get(), &bufferKey, lent.get(), [](void* p) {
        std::unique_ptr<Lent> back(static_cast<Lent*>(p));
        back->owner->giveBack(std::move(back->buffer), back->bytes);
      });
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS || attached != CAIRO_STATUS_SUCCESS) {
    s.reset();  // before the buffer it draws into goes
    return CairoSurface(cairo_image_surface_create(format, width, height));
  }
  lent.release();  // the surface owns it now
  return s;
}

void PixelBuffers::giveBack(std::unique_ptr<unsigned char[]> buffer, size_t bytes) {
  std::lock_guard lock(mutex_);
  free_.emplace(bytes, std::move(buffer));
  freeBytes_ += bytes;
  trim();
}

void PixelBuffers::setKeepBytes(size_t bytes) {
  std::lock_guard lock(mutex_);
  keepBytes_ = bytes;
  trim();
}

void PixelBuffers::trim() {
  // The largest go first, leaving more buffers for the many smaller images.
  while (freeBytes_ > keepBytes_ && !free_.empty()) {
    auto last = std::prev(free_.end());
    freeBytes_ -= last->first;
    free_.erase(last);
  }
}

size_t PixelBuffers::freeBytes() const {
  std::lock_guard lock(mutex_);
  return freeBytes_;
}

}  // namespace stage
