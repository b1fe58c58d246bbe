#pragma once
// Rasterized leaves, one image per node in the form its backend draws, kept while the node stays
// in the tree. When a leaf at a new scale is drawn afresh is ZoomRest's to say; whole images
// outlive their nodes in KeptImages; new screens are rasterized on the RasterPool.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/core/geometry.h"
#include "stage/display/node.h"
#include "stage/display/text_block.h"
#include "stage/render/draw_backend.h"
#include "stage/render/kept_images.h"
#include "stage/render/raster_pool.h"
#include "stage/render/zoom_rest.h"

namespace stage {

class PixelBuffers;
class TextEngine;

class LeafCache {
 public:
  static constexpr double kRestMs = ZoomRest::kRestMs;
  // Bytes of images kept past their nodes, and of free pixel memory held for the next ones: fixed,
  // so that memory does not grow with the screen. Two outputs' worth at 1280x800 (one pushed the
  // home screen's panels out while a section's pages showed), and a megabyte: 4 MiB of spare
  // memory cost 1-2 MiB at the peak at 4K and bought no frame time there or at 1280x800.
  static constexpr size_t kKeptBytes = size_t(8) << 20;
  static constexpr size_t kSpareBytes = size_t(1) << 20;
  // A figure this large in pixels is rasterized in bands, one per thread.
  static constexpr double kBandedPixels = 256 * 1024;

  LeafCache(DrawBackend& backend, TextEngine& text);
  ~LeafCache();
  LeafCache(const LeafCache&) = delete;
  LeafCache& operator=(const LeafCache&) = delete;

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
  // screen), several at a time on the pool; each job is made here first, bounds and layout
  // included, so that the pool reads no node. `alongside` runs in the same batch (the backend
  // making its frame); the backend adopts the images only once it has finished. get() then
  // finds them done.
  void prefetch(const std::vector<Want>& wants, const std::function<void()>& alongside = nullptr);
  // As prefetch(), but a batch this large goes to the helpers while the caller goes on: true
  // while it runs (the caller keeps the frame it has up), false once the images are all there.
  bool prefetchBeside(const std::vector<Want>& wants);
  // Rasterizes, on the helpers while the caller goes on, whole images of leaves not in the tree
  // (a screen likely to come next) into the kept images, while they have room: the nodes of the
  // same symbols take them when that screen comes. Nothing if a batch is running already. The
  // jobs are made at once, and started a batch of about kAheadBatchPixels at a time: a frame
  // that needs new images meanwhile waits for one batch at most.
  void rasterizeAhead(const std::vector<Want>& wants);
  // Starts the next batch of what rasterizeAhead planned if no batch runs; true while some of
  // it is still to be made.
  bool continueAhead();
  static constexpr double kAheadBatchPixels = 256 * 1024;
  // Whether the batch running is one for the screens ahead, which no frame waits for.
  bool aheadRunning() const;
  // Whether a batch started beside the caller is still running.
  bool busy();
  // What went wrong in batches started beside the caller since the last call, one line each.
  std::vector<std::string> takeFailures();
  // Marks the leaf as seen in `frame` and gives its image for `scale`. A leaf larger than the
  // output at that scale is rasterized only around `visible` (local units), the part on it.
  // A `moving` leaf (under a transition effect) keeps the image it has until it rests again.
  Lookup get(const Node& leaf, double scale, double nowMs, uint64_t frame,
             std::optional<Rect> visible = std::nullopt, bool moving = false);
  // Marks the leaf as still in the tree without drawing it.
  void keep(const Node& leaf, uint64_t frame);
  // Drops the images of leaves not seen in `frame`: they have left the tree. What is not kept
  // past them is freed by freeDropped(), so that a frame need not wait for its memory to go back.
  void sweep(uint64_t frame);
  void freeDropped() { dropped_.clear(); }
  size_t pixelsDropped() const;
  // When the earliest pending re-rasterization falls due, if any is pending.
  std::optional<double> restDue() const;

  size_t size() const { return entries_.size(); }
  // The output's size in pixels, against which a leaf counts as larger than the screen.
  void setOutputSize(int width, int height);
  uint64_t rasterizations() const { return rasterizations_; }
  size_t pixelsHeld() const;
  size_t pixelsKept() const { return kept_.pixels(); }

 private:
  struct Entry {
    LeafContent content;
    std::optional<LeafImage> image;  // empty: draws nothing at this scale
    double scale = 0;                // asked for when rasterized
    std::optional<Rect> region;      // the part rasterized, when not the whole leaf
    ZoomRest rest;
    uint64_t seen = 0;
    uint64_t raster = 0;
  };

  // One image to make: for an entry, or for the kept images (`entry` 0).
  struct Job {
    uint64_t entry = 0;
    LeafContent content;  // of a kept image
    double scale;
    std::optional<Rect> region;
    std::optional<RasterJob> job;
    std::optional<LeafRaster> raster;
  };

  LeafContent::Key keyOf(const Node& leaf) const;
  // The jobs the wants need, largest first; entries are made (and take kept images) meanwhile.
  std::vector<Job> jobsFor(const std::vector<Want>& wants);
  std::vector<RasterPool::Task> tasksOf(std::vector<Job>& jobs);
  void takeAll(std::vector<Job>& jobs);
  // Waits for the batch beside the caller, if any, and takes its images.
  void settle();
  // Whether any of the wants has no image yet or shows something else now.
  bool needsImages(const std::vector<Want>& wants) const;
  void rasterize(Entry& e, const Node& leaf, double scale, std::optional<Rect> region);
  void take(Entry& e, double scale, std::optional<Rect> region, std::optional<LeafRaster> raster);
  std::optional<Rect> regionFor(const Node& leaf, double scale, std::optional<Rect> visible) const;
  void setContent(Entry& e, const Node& leaf, const LeafContent::Key& key) const;
  bool takeKept(Entry& e, double scale);

  KeptImages kept_{kKeptBytes / 4};
  DrawBackend& backend_;
  TextEngine& text_;
  int maxSide_;
  std::shared_ptr<PixelBuffers> buffers_;  // shared with the images lent its memory
  int outputWidth_ = 0, outputHeight_ = 0;
  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t rasterizations_ = 0;
  std::vector<Job> beside_;         // the batch on the helpers while the caller goes on
  std::vector<LeafImage> dropped_;  // let go by the last sweep, not yet freed
  bool besideIsAhead_ = false;
  std::deque<Job> ahead_;  // planned for the screens ahead, not started yet
  std::vector<std::string> failures_;
  RasterPool pool_{kRasterHelpers};
};

}  // namespace stage
