/*
 * Lends cleared pixel memory to Cairo image surfaces and takes it back when they are destroyed.
 * surface() picks a free buffer of a fitting size or allocates one, and ties it to the surface
 * with a callback that ends in giveBack(). There the buffer is filed by size and the free store
 * trimmed to its limit. The mutex guards the free map and its byte count, which must change
 * together.
 */
#include "stage/render/pixel_buffers.h"

#include <cstring>
#include <new>
#include <utility>

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace stage {

namespace {

// Cairo tells user data apart by the key's address alone.
cairo_user_data_key_t bufferKey;

// Travels with a surface as its user data. The shared owner keeps the pool alive while any surface
// is out, and `bytes` is the buffer's full size, which may be more than the image uses.
struct Lent {
  std::shared_ptr<PixelBuffers> owner;
  PixelMemory buffer;
  size_t bytes;
};

#ifndef _WIN32
// Smaller ones (a label's coverage) stay on the heap, where a page each would be waste.
constexpr size_t kMappedBytes = 256 * 1024;
#endif

}  // namespace

PixelMemory PixelMemory::zeroed(size_t bytes) {
  PixelMemory m;
#ifndef _WIN32
  if (bytes >= kMappedBytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return m;
    m.data_ = static_cast<unsigned char*>(p);  // the system's pages come cleared
    m.bytes_ = bytes;
    m.mapped_ = true;
    return m;
  }
#endif
  m.data_ = new (std::nothrow) unsigned char[bytes]();
  m.bytes_ = m.data_ ? bytes : 0;
  return m;
}

PixelMemory::PixelMemory(PixelMemory&& o) noexcept
    : data_(std::exchange(o.data_, nullptr)),
      bytes_(std::exchange(o.bytes_, 0)),
      mapped_(std::exchange(o.mapped_, false)) {}

PixelMemory& PixelMemory::operator=(PixelMemory&& o) noexcept {
  if (this != &o) {
    // Carries the old memory out, to be freed at the end of this block in the way it was obtained.
    PixelMemory gone(std::move(*this));
    data_ = std::exchange(o.data_, nullptr);
    bytes_ = std::exchange(o.bytes_, 0);
    mapped_ = std::exchange(o.mapped_, false);
  }
  return *this;
}

PixelMemory::~PixelMemory() {
  if (!data_) return;
#ifndef _WIN32
  if (mapped_) {
    munmap(data_, bytes_);
    return;
  }
#endif
  delete[] data_;
}

std::shared_ptr<PixelBuffers> PixelBuffers::make(size_t keepBytes) {
  return std::shared_ptr<PixelBuffers>(new PixelBuffers(keepBytes));
}

CairoSurface PixelBuffers::surface(int width, int height, cairo_format_t format) {
  int stride = cairo_format_stride_for_width(format, width);
  if (width <= 0 || height <= 0 || stride <= 0)
    return CairoSurface(cairo_image_surface_create(format, width, height));
  // At 100x50 in ARGB32 the stride is 400 and the need 20000 bytes, so a free buffer of up to
  // 40000 is taken.
  size_t bytes = size_t(stride) * size_t(height);
  PixelMemory buffer;
  {
    std::lock_guard lock(mutex_);
    // The smallest free buffer that holds it, unless it is more than twice the size.
    auto it = free_.lower_bound(bytes);
    if (it != free_.end() && it->first <= 2 * bytes) {
      // From here on the buffer's real size, so that it is filed under that again on its return.
      bytes = it->first;
      buffer = std::move(it->second);
      freeBytes_ -= bytes;
      free_.erase(it);
    }
  }
  if (buffer)
    std::memset(buffer.get(), 0, size_t(stride) * size_t(height));
  else
    buffer = PixelMemory::zeroed(bytes);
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

void PixelBuffers::giveBack(PixelMemory buffer, size_t bytes) {
  std::lock_guard lock(mutex_);
  free_.emplace(bytes, std::move(buffer));
  freeBytes_ += bytes;
  trim();
}

void PixelBuffers::trim() {
  // The largest go first, leaving more buffers for the many smaller images.
  while (freeBytes_ > keepBytes_ && !free_.empty()) {
    // The map is sorted by size, so its last entry is the largest.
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
