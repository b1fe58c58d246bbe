#pragma once
// Pixel memory of images that are gone, kept for the next ones. Memory the process has not
// touched yet costs the kernel a fault and a cleared page each time: a 1242x647 image drew in
// 2.4 ms into fresh memory and in 0.2 ms into memory used before.
#include <cairo.h>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

#include "stage/render/leaf_raster.h"

namespace stage {

// Pixel memory, a mapping of its own when large: let go, it goes back to the system at once,
// whichever thread's heap it would have come from. Taken from the heap, images made on the
// helpers and let go on the main thread stayed resident (13 MB more at 4K after section moves).
class PixelMemory {
 public:
  static PixelMemory zeroed(size_t bytes);  // empty when there is none to be had
  PixelMemory() = default;
  PixelMemory(PixelMemory&& o) noexcept;
  PixelMemory& operator=(PixelMemory&& o) noexcept;
  ~PixelMemory();
  unsigned char* get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  unsigned char* data_ = nullptr;
  size_t bytes_ = 0;
  bool mapped_ = false;
};

class PixelBuffers : public std::enable_shared_from_this<PixelBuffers> {
 public:
  // At most `keepBytes` of free memory is held; what comes back beyond it is let go.
  static std::shared_ptr<PixelBuffers> make(size_t keepBytes);

  // A cleared surface. Its memory comes back here when Cairo lets the surface go, on whatever
  // thread that happens; any thread may ask.
  CairoSurface surface(int width, int height, cairo_format_t format = CAIRO_FORMAT_ARGB32);
  size_t freeBytes() const;

 private:
  explicit PixelBuffers(size_t keepBytes) : keepBytes_(keepBytes) {}
  void giveBack(PixelMemory buffer, size_t bytes);
  void trim();

  mutable std::mutex mutex_;
  std::multimap<size_t, PixelMemory> free_;  // by size
  size_t freeBytes_ = 0, keepBytes_;
};

}  // namespace stage
