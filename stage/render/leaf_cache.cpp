#include "stage/render/leaf_cache.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "stage/display/picture.h"
#include "stage/display/shape.h"
#include "stage/display/text_block.h"
#include "stage/render/cairo_bands.h"
#include "stage/render/leaf_raster.h"
#include "stage/render/pixel_buffers.h"
#include "stage/text/text_engine.h"

namespace stage {

namespace {

// A full-screen page zoomed in stays within memory.
constexpr int kMaxImageSide = 4096;
// A leaf this much wider or taller than the output is rasterized only where it shows.
constexpr double kLargerBy = 1.25;
// New pixels to make before a frame that go to the helpers while the window goes on (about a
// millisecond's work); fewer are made at once.
constexpr double kBesideArea = 64 * 1024;

double areaOf(const std::optional<RasterJob>& job) {
  return job ? job->bounds.w * job->bounds.h * job->scale * job->scale : 0.0;
}

}  // namespace

LeafCache::LeafCache(DrawBackend& backend, TextEngine& text)
    : backend_(backend),
      text_(text),
      maxSide_(std::min(kMaxImageSide, backend.maxImageSide())),
      buffers_(PixelBuffers::make(kSpareBytes)) {}

void LeafCache::setOutputSize(int width, int height) {
  outputWidth_ = width;
  outputHeight_ = height;
}

LeafContent::Key LeafCache::keyOf(const Node& leaf) const {
  switch (leaf.kind()) {
    case NodeKind::Text:
      return {nullptr, static_cast<const TextBlock&>(leaf).revision(), text_.facesChanged()};
    case NodeKind::Shape:
      return {&static_cast<const Shape&>(leaf).data(), 0};
    case NodeKind::Picture:
      return {&static_cast<const Picture&>(leaf).png(), 0};
    default:
      return {};
  }
}

void LeafCache::setContent(Entry& e, const Node& leaf, const LeafContent::Key& key) const {
  LeafContent& c = e.content;
  c.key = key;
  c.bounds = drawnBounds(leaf);
  c.owner.reset();
  c.text.reset();
  switch (leaf.kind()) {
    case NodeKind::Text: {
      const auto& t = static_cast<const TextBlock&>(leaf);
      c.text = std::make_shared<const LeafContent::Text>(LeafContent::Text{
          t.text(), t.style(), t.boxWidth(), t.givenHeight(), t.wraps(), text_.facesChanged()});
      break;
    }
    case NodeKind::Shape:
      c.owner = static_cast<const Shape&>(leaf).sharedData();
      break;
    case NodeKind::Picture:
      c.owner = static_cast<const Picture&>(leaf).sharedPng();
      break;
    default:
      break;
  }
}

bool LeafCache::takeKept(Entry& e, double scale) {
  std::optional<KeptImages::Image> found = kept_.take(e.content, scale);
  if (!found) return false;
  e.image = std::move(found->image);
  e.scale = found->scale;
  e.raster = found->raster;
  e.region.reset();
  e.rest.settle();
  return true;
}

void LeafCache::rasterize(Entry& e, const Node& leaf, double scale, std::optional<Rect> region) {
  if (!region && takeKept(e, scale)) return;
  std::optional<LeafRaster> raster;
  if (auto job = rasterJobFor(leaf, scale, maxSide_, text_, region, backend_.takesCoverage()))
    raster = stage::rasterize(*job, text_, buffers_.get());
  take(e, scale, region, std::move(raster));
}

void LeafCache::take(Entry& e, double scale, std::optional<Rect> region,
                     std::optional<LeafRaster> raster) {
  e.raster = ++rasterizations_;
  e.scale = scale;
  e.rest.settle();
  e.region = region;
  e.image.reset();
  if (raster) e.image = backend_.adopt(std::move(*raster));
}

std::vector<LeafCache::Job> LeafCache::jobsFor(const std::vector<Want>& wants) {
  std::vector<Job> jobs;
  for (const Want& w : wants) {
    auto [it, fresh] = entries_.try_emplace(w.leaf->id());
    LeafContent::Key key = keyOf(*w.leaf);
    if (!fresh && it->second.content.key == key) continue;
    setContent(it->second, *w.leaf, key);
    std::optional<Rect> region = regionFor(*w.leaf, w.scale, w.visible);
    if (!region && takeKept(it->second, w.scale)) continue;
    jobs.push_back(
        {it->first,
         {},
         w.scale,
         region,
         rasterJobFor(*w.leaf, w.scale, maxSide_, text_, region, backend_.takesCoverage()),
         std::nullopt});
  }
  // The largest first: a big figure taken last would keep the others waiting on it alone.
  std::stable_sort(jobs.begin(), jobs.end(),
                   [&](const Job& a, const Job& b) { return areaOf(a.job) > areaOf(b.job); });
  return jobs;
}

std::vector<RasterPool::Task> LeafCache::tasksOf(std::vector<Job>& jobs) {
  std::vector<RasterPool::Task> tasks;
  for (Job& j : jobs) {
    if (!j.job) continue;
    double pixels = areaOf(j.job);
    // A large figure (a map, a diagram) alone would keep the others waiting on one thread: its
    // rows are drawn in bands. Text waits for its turn to draw, and a picture is decoded whole.
    if (j.job->shape && pixels >= kBandedPixels) {
      j.raster = blankRaster(*j.job, buffers_.get());
      if (!j.raster) continue;
      cairo_surface_t* target = j.raster->surface.get();
      int rows = cairo_image_surface_get_height(target);
      int bands = bandCount(rows);
      for (int b = 0; b < bands; ++b) {
        int top = rows * b / bands, bottom = rows * (b + 1) / bands;
        tasks.push_back(
            [&j, this, target, top, bottom] { drawRows(*j.job, text_, target, top, bottom); });
      }
    } else {
      tasks.push_back([&j, this] { j.raster = stage::rasterize(*j.job, text_, buffers_.get()); });
    }
  }
  return tasks;
}

void LeafCache::takeAll(std::vector<Job>& jobs) {
  // Backends take images on this thread only, once nothing else touches them: the SDL one makes
  // textures.
  for (Job& j : jobs) {
    if (j.entry == 0) {
      if (!j.raster) continue;
      std::optional<LeafImage> image = backend_.adopt(std::move(*j.raster));
      if (image) kept_.keep(j.content, {std::move(*image), j.scale, ++rasterizations_});
    } else if (auto it = entries_.find(j.entry); it != entries_.end()) {
      take(it->second, j.scale, j.region, std::move(j.raster));
    }
  }
  jobs.clear();
}

void LeafCache::settle() {
  if (beside_.empty()) return;
  besideIsAhead_ = false;
  try {
    pool_.wait();
  } catch (const std::exception& e) {
    // A batch made beside the loop failed (memory ran out): its images are let go, and what the
    // frame still lacks is asked for again.
    failures_.push_back(std::string("images made beside the frame were dropped: ") + e.what());
    beside_.clear();
    return;
  }
  takeAll(beside_);
}

std::vector<std::string> LeafCache::takeFailures() {
  return std::exchange(failures_, {});
}

bool LeafCache::busy() {
  if (beside_.empty()) return false;
  if (!pool_.finished()) return true;
  settle();
  return false;
}

// The pool goes first and waits for its tasks; the images of a batch still running are let go.
LeafCache::~LeafCache() = default;

void LeafCache::prefetch(const std::vector<Want>& wants, const std::function<void()>& alongside) {
  // A frame that needs no new image is drawn while a batch for the screens ahead goes on.
  if (!alongside && aheadRunning() && !pool_.finished() && !needsImages(wants)) return;
  settle();
  std::vector<Job> jobs = jobsFor(wants);
  std::vector<RasterPool::Task> tasks = tasksOf(jobs);
  if (alongside) tasks.insert(tasks.begin(), alongside);
  pool_.run(std::move(tasks));
  takeAll(jobs);
}

bool LeafCache::prefetchBeside(const std::vector<Want>& wants) {
  if (busy()) return !aheadRunning() || needsImages(wants);
  std::vector<Job> jobs = jobsFor(wants);
  double area = 0;
  for (const Job& j : jobs) area += areaOf(j.job);
  if (area < kBesideArea) {
    pool_.run(tasksOf(jobs));
    takeAll(jobs);
    return false;
  }
  beside_ = std::move(jobs);
  pool_.start(tasksOf(beside_));
  return busy();
}

namespace {

// Where a content is looked up among others: what may show the same pixels hashes the same.
size_t hashOf(const LeafContent& c) {
  return c.text ? std::hash<std::string>{}(c.text->text) : std::hash<const void*>{}(c.key.data);
}

// Pixels the job's image takes in the kept images: coverage is a quarter of colour.
double keptPixels(const std::optional<RasterJob>& job) {
  double pixels = areaOf(job);
  return job && job->coverage ? pixels / 4 : pixels;
}

}  // namespace

void LeafCache::rasterizeAhead(const std::vector<Want>& wants) {
  if (busy()) return;
  ahead_.clear();
  // What shows on the screen already, and what is planned, found by hash: not one scan of every
  // entry for each want.
  std::unordered_multimap<size_t, std::pair<const LeafContent*, double>> taken;
  for (const auto& [id, o] : entries_) {
    if (o.image && !o.region) taken.emplace(hashOf(o.content), std::pair{&o.content, o.scale});
  }
  auto isTaken = [&](const LeafContent& c, double scale) {
    auto [from, to] = taken.equal_range(hashOf(c));
    return std::any_of(from, to, [&](const auto& t) {
      return t.second.first->shows(c) && sameScale(t.second.second, scale);
    });
  };
  // Only into room the kept images have: what they keep may be the screen before.
  double room = double(kept_.room());
  for (const Want& w : wants) {
    if (regionFor(*w.leaf, w.scale, w.visible)) continue;  // not kept whole
    Entry e;
    setContent(e, *w.leaf, keyOf(*w.leaf));
    if (!e.content.keepable() || kept_.has(e.content, w.scale) || isTaken(e.content, w.scale))
      continue;
    std::optional<RasterJob> job =
        rasterJobFor(*w.leaf, w.scale, maxSide_, text_, std::nullopt, backend_.takesCoverage());
    if (!job) continue;
    double pixels = keptPixels(job);
    if (pixels > room) break;
    room -= pixels;
    ahead_.push_back(
        {0, std::move(e.content), w.scale, std::nullopt, std::move(job), std::nullopt});
    taken.emplace(hashOf(ahead_.back().content), std::pair{&ahead_.back().content, w.scale});
  }
  continueAhead();
}

bool LeafCache::continueAhead() {
  if (busy()) return true;
  double room = double(kept_.room()), batch = 0;
  while (!ahead_.empty() && batch < kAheadBatchPixels) {
    Job& j = ahead_.front();
    double pixels = keptPixels(j.job);
    if (pixels > room) {
      ahead_.clear();  // what the screens shown kept meanwhile took the room
      break;
    }
    if (!kept_.has(j.content, j.scale)) {
      room -= pixels;
      batch += pixels;
      beside_.push_back(std::move(j));
    }
    ahead_.pop_front();
  }
  if (beside_.empty()) return false;
  besideIsAhead_ = true;
  pool_.start(tasksOf(beside_));
  return true;
}

bool LeafCache::needsImages(const std::vector<Want>& wants) const {
  return std::any_of(wants.begin(), wants.end(), [&](const Want& w) {
    auto it = entries_.find(w.leaf->id());
    return it == entries_.end() || !(it->second.content.key == keyOf(*w.leaf));
  });
}

bool LeafCache::aheadRunning() const {
  return besideIsAhead_ && !beside_.empty();
}

std::optional<Rect> LeafCache::regionFor(const Node& leaf, double scale,
                                         std::optional<Rect> visible) const {
  Rect b = drawnBounds(leaf);
  bool larger = b.w * scale > kLargerBy * outputWidth_ || b.h * scale > kLargerBy * outputHeight_;
  if (!visible || outputWidth_ <= 0 || outputHeight_ <= 0 || !larger) return std::nullopt;
  // A margin around the visible part, so that a short drag needs no new pixels.
  Rect v = b.intersected(*visible);
  double mx = v.w * 0.25, my = v.h * 0.25;
  return Rect{v.x - mx, v.y - my, v.w + 2 * mx, v.h + 2 * my}.intersected(b);
}

namespace {

bool covers(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - 1e-9 && inner.y >= outer.y - 1e-9 &&
         inner.x + inner.w <= outer.x + outer.w + 1e-9 &&
         inner.y + inner.h <= outer.y + outer.h + 1e-9;
}

}  // namespace

LeafCache::Lookup LeafCache::get(const Node& leaf, double scale, double nowMs, uint64_t frame,
                                 std::optional<Rect> visible, bool moving) {
  auto [it, fresh] = entries_.try_emplace(leaf.id());
  Entry& e = it->second;
  e.seen = frame;
  LeafContent::Key key = keyOf(leaf);
  if (fresh || !(e.content.key == key)) {
    setContent(e, leaf, key);
    rasterize(e, leaf, scale, regionFor(leaf, scale, visible));
  } else {
    // A partial image that no longer covers what shows is drawn again at once.
    bool uncovered =
        e.region && visible && !covers(*e.region, e.content.bounds.intersected(*visible));
    switch (e.rest.next(e.scale, scale, nowMs, moving, uncovered)) {
      case ZoomRest::Step::Keep:
        break;
      case ZoomRest::Step::Rasterize:
        rasterize(e, leaf, scale, regionFor(leaf, scale, visible));
        break;
      case ZoomRest::Step::RasterizeOwnScale: {
        ZoomRest rest = e.rest;
        rasterize(e, leaf, e.scale, regionFor(leaf, e.scale, visible));
        e.rest = rest;
        break;
      }
    }
  }
  if (!e.image) return {};
  // A leaf too large for the longest side was rasterized smaller and is scaled up even at rest.
  return {&*e.image, !e.rest.pending() && sameScale(e.image->scale, scale), e.raster};
}

void LeafCache::keep(const Node& leaf, uint64_t frame) {
  auto it = entries_.find(leaf.id());
  if (it == entries_.end()) return;
  it->second.seen = frame;
  it->second.rest.settle();  // not shown: nothing to wait for
}

void LeafCache::sweep(uint64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.seen == frame) {
      ++it;
      continue;
    }
    Entry& e = it->second;
    if (e.image && !e.region && !e.rest.pending()) {
      kept_.keep(e.content, {std::move(*e.image), e.scale, e.raster}, &dropped_);
    } else if (e.image) {
      dropped_.push_back(std::move(*e.image));
    }
    it = entries_.erase(it);
  }
}

size_t LeafCache::pixelsDropped() const {
  size_t n = 0;
  for (const LeafImage& image : dropped_) n += size_t(image.width) * size_t(image.height);
  return n;
}

size_t LeafCache::pixelsHeld() const {
  size_t n = 0;
  for (auto& [id, e] : entries_) {
    if (e.image) n += size_t(e.image->width) * size_t(e.image->height);
  }
  return n;
}

std::optional<double> LeafCache::restDue() const {
  std::optional<double> due;
  for (auto& [id, e] : entries_) {
    if (auto at = e.rest.due()) due = std::min(due.value_or(*at), *at);
  }
  return due;
}

}  // namespace stage
