/*
 * Reads PNG files into packed pixels, measures how far two images lie apart and reports the result
 * as an empty string or a message. mismatchWithReference drives the rest: it loads both files with
 * readPng, hands them to compare and holds both figures to the limits below. With
 * UPDATE_REFERENCES=1 it copies the actual file over the reference before reading either, so such
 * a run compares nothing.
 */
#include "tests/render_images.h"

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace testing_support {

namespace {

// Anti-aliasing may shift by a shade between machines; a missing or moved element may not.
constexpr double kMaxMean = 0.6;
constexpr double kMaxStrayShare = 0.0015;
constexpr int kStrayLevel = 48;

int channel(uint32_t p, int shift) {
  return int((p >> shift) & 255);
}

}  // namespace

std::optional<Image> readPng(const std::string& file) {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> s(
      cairo_image_surface_create_from_png(file.c_str()), &cairo_surface_destroy);
  // Cairo reports a failed load through the status of the surface it returns, not through a null
  // pointer.
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  Image img;
  img.width = cairo_image_surface_get_width(s.get());
  img.height = cairo_image_surface_get_height(s.get());
  int stride = cairo_image_surface_get_stride(s.get());
  const unsigned char* data = cairo_image_surface_get_data(s.get());
  for (int y = 0; y < img.height; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride);
    img.pixels.insert(img.pixels.end(), row, row + img.width);
  }
  return img;
}

Difference compare(const Image& a, const Image& b) {
  Difference d;
  // Both figures at their maximum exceed the limits, so a size mismatch fails; it also keeps the
  // shared index below within both pixel lists.
  if (a.width != b.width || a.height != b.height) return {255, 1};
  double sum = 0;
  size_t stray = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    int worst = 0;
    for (int shift : {16, 8, 0}) {
      int diff = std::abs(channel(a.pixels[i], shift) - channel(b.pixels[i], shift));
      sum += diff;
      worst = std::max(worst, diff);
    }
    // A pixel counts once, by its worst channel. One channel off by 60 in 1 of 100 pixels gives a
    // mean of 60 / 300 = 0.2, within the limit, but a stray share of 0.01, which fails.
    stray += worst > kStrayLevel;
  }
  double n = double(a.pixels.size());
  d.meanPerChannel = n > 0 ? sum / (3 * n) : 0;
  d.strayShare = n > 0 ? double(stray) / n : 0;
  return d;
}

std::string mismatchWithReference(const std::string& actual, const std::string& name) {
  namespace fs = std::filesystem;
  fs::path reference = fs::path(SOURCE_DIR) / "tests" / "references" / (name + ".png");
  const char* update = std::getenv("UPDATE_REFERENCES");
  if (update && std::string(update) == "1") {
    fs::create_directories(reference.parent_path());
    fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
    return "";
  }
  auto got = readPng(actual);
  if (!got) return "cannot read " + actual;
  auto want = readPng(reference.string());
  if (!want) return "no reference " + reference.string() + " (make it with UPDATE_REFERENCES=1)";
  Difference d = compare(*got, *want);
  if (d.meanPerChannel <= kMaxMean && d.strayShare <= kMaxStrayShare) return "";
  std::ostringstream out;
  out << actual << " differs from " << reference.string() << ": mean " << d.meanPerChannel
      << " per channel, " << d.strayShare * 100 << "% of pixels far off";
  return out.str();
}

}  // namespace testing_support
