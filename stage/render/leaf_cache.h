#pragma once
// Rasterized leaves, one image per node in the form its backend draws, kept while the node stays
// in the tree. A leaf whose device scale moves (a zoom) is shown with its old image, resampled,
// until the scale has stayed put for kRestMs; then it is rasterized afresh at the new scale.
// Whole images outlive their nodes for a while (see `kept_`).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/core/geometry.h"
#include "stage/display/node.h"
#include "stage/display/text_block.h"
#include "stage/render/draw_backend.h"

namespace stage {

class PixelBuffers;
class TextEngine;

class LeafCache {
 public:
  static constexpr double kRestMs = 150;
  // Bytes of images kept past their nodes, and of free pixel memory held for the next ones: fixed,
  // so that memory does not grow with the screen. Two outputs' worth at 1280x800 (one pushed the
  // home screen's panels out while a section's pages showed), and one.
  static constexpr size_t kKeptBytes = size_t(8) << 20;
  static constexpr size_t kSpareBytes = size_t(4) << 20;

  LeafCache(DrawBackend& backend, TextEngine& text);

  struct Lookup {
    const LeafImage* image = nullptr;  // nothing: the leaf draws nothing
    bool exact = false;                // its pixels are at the scale asked for
    uint64_t raster = 0;               // which rasterization made the pixels
  };
  struct Want {
    const Node* leaf;
    double scale;
    std::optional<Rect> visible;  // as for get()
  };
  // Rasterizes at once the leaves that have no image yet or whose content changed (a new
  // screen), several at a time on helper threads; text is laid out on this thread first, since
  // only drawing a laid-out block may be shared. get() then finds them done.
  void prefetch(const std::vector<Want>& wants);
  // Marks the leaf as seen in `frame` and gives its image for `scale`. A leaf larger than the
  // output at that scale is rasterized only around `visible` (local units), the part on it.
  // A `moving` leaf (under a transition effect) keeps the image it has until it rests again.
  Lookup get(const Node& leaf, double scale, double nowMs, uint64_t frame,
             std::optional<Rect> visible = std::nullopt, bool moving = false);
  // Marks the leaf as still in the tree without drawing it.
  void keep(const Node& leaf, uint64_t frame);
  // Drops the images of leaves not seen in `frame`: they have left the tree.
  void sweep(uint64_t frame);
  // When the earliest pending re-rasterization falls due, if any is pending.
  std::optional<double> restDue() const;

  size_t size() const { return entries_.size(); }
  // The output's size in pixels, against which a leaf counts as larger than the screen.
  void setOutputSize(int width, int height);
  uint64_t rasterizations() const { return rasterizations_; }
  size_t pixelsHeld() const;
  size_t bytesKept() const { return keptBytes_; }

 private:
  struct ContentKey {
    const void* data = nullptr;
    uint64_t revision = 0;
    bool operator==(const ContentKey&) const = default;
  };
  // What a text block shows, by value: another node with the same may take its image.
  struct TextShown {
    std::string text;
    TextStyle style;
    double width, height;
    bool wrap;
    size_t packs;  // the faces it was drawn with
    bool operator==(const TextShown&) const = default;
  };
  struct Entry {
    ContentKey content;
    std::shared_ptr<const void> owner;      // a shape's or picture's data: keeps its address unique
    std::shared_ptr<const TextShown> text;  // a text block's
    Rect bounds;
    std::optional<LeafImage> image;  // empty: draws nothing at this scale
    double scale = 0;                // asked for when rasterized
    std::optional<Rect> region;      // the part rasterized, when not the whole leaf
    double pendingScale = 0, pendingSince = 0;
    bool pending = false;
    uint64_t seen = 0;
    uint64_t raster = 0;
  };

  static ContentKey contentOf(const Node& leaf);
  void rasterize(Entry& e, const Node& leaf, double scale, std::optional<Rect> region);
  void take(Entry& e, double scale, std::optional<Rect> region, std::optional<LeafRaster> raster);
  std::optional<Rect> regionFor(const Node& leaf, double scale, std::optional<Rect> visible) const;
  void setContent(Entry& e, const Node& leaf, const ContentKey& content) const;
  bool takeKept(Entry& e, double scale);
  void keepImage(Entry& e);

  // Whole images of leaves whose nodes left the tree, by what they show. A screen entered again
  // is made of new nodes of the same symbols; they take these back instead of rasterizing. At
  // most kKeptBytes of pixels, the longest kept going first.
  struct Kept {
    ContentKey content;
    std::shared_ptr<const void> owner;
    std::shared_ptr<const TextShown> text;
    Rect bounds;
    double scale;
    uint64_t raster;
    LeafImage image;
  };
  std::vector<Kept> kept_;  // oldest first
  size_t keptBytes_ = 0;

  DrawBackend& backend_;
  TextEngine& text_;
  int maxSide_;
  std::shared_ptr<PixelBuffers> buffers_;  // shared with the images lent its memory
  int outputWidth_ = 0, outputHeight_ = 0;
  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t rasterizations_ = 0;
};

}  // namespace stage
