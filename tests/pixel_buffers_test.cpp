// Pixel memory lent again: cleared for its next image, held only up to its share, and safe to
// give back after the lender itself is gone.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "stage/render/pixel_buffers.h"

namespace {

using stage::CairoSurface;
using stage::PixelBuffers;

unsigned char* dataOf(const CairoSurface& s) {
  return cairo_image_surface_get_data(s.get());
}

TEST(PixelBuffers, MemoryOfAnImageGoneIsLentClearedToTheNext) {
  // A label's memory from the heap, a panel's a mapping of its own.
  for (auto [w, h] : {std::pair{100, 50}, {400, 300}}) {
    SCOPED_TRACE(w);
    auto buffers = PixelBuffers::make(1 << 20);
    size_t bytes = size_t(w) * 4 * size_t(h);
    unsigned char* first = nullptr;
    {
      CairoSurface drawn = buffers->surface(w, h);
      ASSERT_EQ(cairo_surface_status(drawn.get()), CAIRO_STATUS_SUCCESS);
      first = dataOf(drawn);
      for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(first[i], 0) << "fresh memory comes cleared";
      std::memset(first, 0xab, bytes);
    }
    EXPECT_EQ(buffers->freeBytes(), bytes);

    CairoSurface next = buffers->surface(w - 10, h);  // fits in what came back
    ASSERT_EQ(cairo_surface_status(next.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(dataOf(next), first);
    EXPECT_EQ(cairo_image_surface_get_width(next.get()), w - 10);
    int stride = cairo_image_surface_get_stride(next.get());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < (w - 10) * 4; ++x)
        ASSERT_EQ(dataOf(next)[y * stride + x], 0) << x << "," << y;
    EXPECT_EQ(buffers->freeBytes(), 0u);

    // Nothing far larger than asked is lent: a small image takes fresh memory.
    next.reset();
    CairoSurface small = buffers->surface(10, 10);
    EXPECT_NE(dataOf(small), first);
    EXPECT_EQ(buffers->freeBytes(), bytes);
  }
}

TEST(PixelBuffers, HoldsNoMoreThanItsShareAndOutlivesNothing) {
  auto buffers = PixelBuffers::make(30000);
  {
    CairoSurface a = buffers->surface(100, 50);
    CairoSurface b = buffers->surface(100, 50);
  }
  EXPECT_EQ(buffers->freeBytes(), 20000u) << "the second 20,000 bytes are past the share";

  // An image may outlive the cache that made it.
  CairoSurface late = buffers->surface(64, 64);
  buffers.reset();
  std::memset(dataOf(late), 1, 64 * 4 * 64);
  late.reset();
}

}  // namespace
