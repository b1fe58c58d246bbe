#pragma once
// Whole images of leaves whose nodes left the tree, by what they show. A screen entered again is
// made of new nodes of the same symbols; they take these back instead of rasterizing. At most a
// fixed number of pixels, the longest kept going first.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/core/geometry.h"
#include "stage/display/text_block.h"
#include "stage/render/draw_backend.h"

namespace stage {

// What a leaf shows. A shape's or picture's data is shared by the nodes of its symbol (`owner`
// keeps its address unique); a text block's words, style, box and faces are kept by value, so
// that another node showing the same may take its image.
struct LeafContent {
  struct Key {
    const void* data = nullptr;
    uint64_t revision = 0;
    size_t facesChanged = 0;  // text: the faces it is drawn with
    bool operator==(const Key&) const = default;
  };
  struct Text {
    std::string text;
    TextStyle style;
    double width, height;
    bool wrap;
    size_t facesChanged;  // the faces it was drawn with (TextEngine::facesChanged)
    bool operator==(const Text&) const = default;
  };
  Key key;
  std::shared_ptr<const void> owner;
  std::shared_ptr<const Text> text;
  Rect bounds;

  bool keepable() const { return owner || text; }
  bool shows(const LeafContent& other) const;  // the same pixels at the same scale
};

class KeptImages {
 public:
  explicit KeptImages(size_t pixelBudget) : budget_(pixelBudget) {}

  struct Image {
    LeafImage image;
    double scale;
    uint64_t raster;
  };
  // An image of that content at that scale, taken out of the store.
  std::optional<Image> take(const LeafContent& content, double scale);
  // Keeps a whole image; one larger than the whole budget is let go, into `dropped` when given,
  // as are the oldest kept to make room.
  void keep(const LeafContent& content, Image image, std::vector<LeafImage>* dropped = nullptr);
  bool has(const LeafContent& content, double scale) const;
  size_t pixels() const { return pixels_; }
  // Pixels that may come in before the longest kept starts to go.
  size_t room() const { return budget_ > pixels_ ? budget_ - pixels_ : 0; }

 private:
  struct Kept {
    LeafContent content;
    Image image;
  };
  size_t budget_;
  std::vector<Kept> kept_;  // oldest first
  size_t pixels_ = 0;
};

// Scales this close count as the same: no visible difference, and no churn from rounding.
bool sameScale(double a, double b);

}  // namespace stage
