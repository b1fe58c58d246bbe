/*
 * Stores leaf images in order of arrival and finds them again by content and scale. keep adds at
 * the back and removes from the front while over budget; take hands an image out and forgets it.
 * Both must adjust pixels_ along with the list, as room and the eviction loop rely on it.
 */
#include "stage/render/kept_images.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace stage {

namespace {

// In four-byte pixels: a text's coverage is a byte a pixel.
size_t pixelsOf(const LeafImage& image) {
  size_t n = size_t(image.width) * size_t(image.height);
  // Rounds up, so 10 coverage pixels count as 3.
  return image.tint ? (n + 3) / 4 : n;
}

}  // namespace

bool sameScale(double a, double b) {
  return std::abs(a - b) <= 0.002 * std::max(a, b);
}

bool LeafContent::shows(const LeafContent& other) const {
  // Text matches by its stored values, so a different node can match; other leaves match by key.
  bool same = text ? other.text && *other.text == *text : !other.text && other.key == key;
  return same && other.bounds == bounds;
}

std::optional<KeptImages::Image> KeptImages::take(const LeafContent& content, double scale) {
  if (!content.keepable()) return std::nullopt;
  for (auto k = kept_.rbegin(); k != kept_.rend(); ++k) {
    if (k->content.shows(content) && sameScale(k->image.scale, scale)) {
      pixels_ -= pixelsOf(k->image.image);
      Image found = std::move(k->image);
      // A reverse iterator's base is one element further on, hence the step before converting to
      // erase k itself.
      kept_.erase(std::next(k).base());
      return found;
    }
  }
  return std::nullopt;
}

bool KeptImages::has(const LeafContent& content, double scale) const {
  return std::any_of(kept_.begin(), kept_.end(), [&](const Kept& k) {
    return k.content.shows(content) && sameScale(k.image.scale, scale);
  });
}

void KeptImages::keep(const LeafContent& content, Image image, std::vector<LeafImage>* dropped) {
  size_t pixels = pixelsOf(image.image);
  if (!content.keepable() || pixels > budget_) {
    if (dropped) dropped->push_back(std::move(image.image));
    return;
  }
  kept_.push_back({content, std::move(image)});
  pixels_ += pixels;
  size_t drop = 0;
  // Ends before the new image at the back, which fits the budget by itself.
  for (; pixels_ > budget_; ++drop) {
    pixels_ -= pixelsOf(kept_[drop].image.image);
    if (dropped) dropped->push_back(std::move(kept_[drop].image.image));
  }
  kept_.erase(kept_.begin(), kept_.begin() + static_cast<long>(drop));
}

}  // namespace stage
