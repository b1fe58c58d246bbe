#include "stage/render/leaf_cache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <thread>

#include "stage/display/picture.h"
#include "stage/display/shape.h"
#include "stage/display/text_block.h"
#include "stage/render/leaf_raster.h"
#include "stage/render/pixel_buffers.h"
#include "stage/text/text_engine.h"

namespace stage {

namespace {

// Scales this close count as the same: no visible difference, and no churn from rounding.
bool sameScale(double a, double b) {
  return std::abs(a - b) <= 0.002 * std::max(a, b);
}

// A full-screen page zoomed in stays within memory.
constexpr int kMaxImageSide = 4096;
// Threads that rasterize shapes and pictures with this one when a new screen comes.
constexpr size_t kMaxHelpers = 3;
// A leaf this much wider or taller than the output is rasterized only where it shows.
constexpr double kLargerBy = 1.25;

size_t bytesOf(const LeafImage& image) {
  if (cairo_surface_t* s = image.pixels.get())
    return size_t(cairo_image_surface_get_stride(s)) * size_t(image.height);
  return size_t(image.width) * size_t(image.height) * 4;  // a texture's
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

LeafCache::ContentKey LeafCache::contentOf(const Node& leaf) {
  switch (leaf.kind()) {
    case NodeKind::Text:
      return {nullptr, static_cast<const TextBlock&>(leaf).revision()};
    case NodeKind::Shape:
      return {&static_cast<const Shape&>(leaf).data(), 0};
    case NodeKind::Picture:
      return {&static_cast<const Picture&>(leaf).png(), 0};
    default:
      return {};
  }
}

void LeafCache::setContent(Entry& e, const Node& leaf, const ContentKey& content) const {
  e.content = content;
  e.bounds = drawnBounds(leaf);
  e.owner.reset();
  e.text.reset();
  switch (leaf.kind()) {
    case NodeKind::Text: {
      const auto& t = static_cast<const TextBlock&>(leaf);
      e.text = std::make_shared<const TextShown>(TextShown{
          t.text(), t.style(), t.boxWidth(), t.givenHeight(), t.wraps(), text_.facesChanged()});
      break;
    }
    case NodeKind::Shape:
      e.owner = static_cast<const Shape&>(leaf).sharedData();
      break;
    case NodeKind::Picture:
      e.owner = static_cast<const Picture&>(leaf).sharedPng();
      break;
    default:
      break;
  }
}

bool LeafCache::takeKept(Entry& e, double scale) {
  if (!e.owner && !e.text) return false;
  auto shows = [&](const Kept& k) {
    return e.text ? k.text && *k.text == *e.text : !k.text && k.content == e.content;
  };
  for (auto k = kept_.rbegin(); k != kept_.rend(); ++k) {
    if (shows(*k) && k->bounds == e.bounds && sameScale(k->scale, scale)) {
      keptBytes_ -= bytesOf(k->image);
      e.image = std::move(k->image);
      e.scale = k->scale;
      e.raster = k->raster;
      e.region.reset();
      e.pending = false;
      kept_.erase(std::next(k).base());
      return true;
    }
  }
  return false;
}

void LeafCache::keepImage(Entry& e) {
  if ((!e.owner && !e.text) || !e.image || e.region || e.pending) return;
  size_t bytes = bytesOf(*e.image);
  if (bytes > kKeptBytes) return;
  kept_.push_back({e.content, e.owner, e.text, e.bounds, e.scale, e.raster, std::move(*e.image)});
  keptBytes_ += bytes;
  size_t drop = 0;
  for (; keptBytes_ > kKeptBytes; ++drop) keptBytes_ -= bytesOf(kept_[drop].image);
  kept_.erase(kept_.begin(), kept_.begin() + static_cast<long>(drop));
}

void LeafCache::rasterize(Entry& e, const Node& leaf, double scale, std::optional<Rect> region) {
  if (!region && takeKept(e, scale)) return;
  take(e, scale, region,
       rasterizeLeaf(leaf, scale, maxSide_, text_, buffers_.get(), region,
                     backend_.takesCoverage()));
}

void LeafCache::take(Entry& e, double scale, std::optional<Rect> region,
                     std::optional<LeafRaster> raster) {
  e.raster = ++rasterizations_;
  e.scale = scale;
  e.pending = false;
  e.region = region;
  e.image.reset();
  if (raster) e.image = backend_.adopt(std::move(*raster));
}

void LeafCache::prefetch(const std::vector<Want>& wants) {
  struct Job {
    Entry* entry;
    Want want;
    std::optional<Rect> region;
    std::optional<LeafRaster> raster;
  };
  std::vector<Job> jobs;
  for (const Want& w : wants) {
    auto [it, fresh] = entries_.try_emplace(w.leaf->id());
    ContentKey content = contentOf(*w.leaf);
    if (!fresh && it->second.content == content) continue;
    setContent(it->second, *w.leaf, content);
    std::optional<Rect> region = regionFor(*w.leaf, w.scale, w.visible);
    if (!region && takeKept(it->second, w.scale)) continue;
    jobs.push_back({&it->second, w, region, std::nullopt});
  }
  for (const Job& j : jobs) {
    if (j.want.leaf->kind() == NodeKind::Text)
      text_.height(static_cast<const TextBlock&>(*j.want.leaf));
  }
  // A layout the engine let go of meanwhile (its cache starts afresh when full) is made on this
  // thread, before or after the helpers run.
  std::vector<size_t> shared, here;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Node& leaf = *jobs[i].want.leaf;
    bool ready =
        leaf.kind() != NodeKind::Text || text_.laidOut(static_cast<const TextBlock&>(leaf));
    (ready ? shared : here).push_back(i);
  }
  // The largest first: a big figure taken last would keep the others waiting on it alone.
  std::vector<double> area(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) {
    Rect b = jobs[i].entry->bounds;
    if (jobs[i].region) b = b.intersected(*jobs[i].region);
    area[i] = b.w * b.h * jobs[i].want.scale * jobs[i].want.scale;
  }
  std::stable_sort(shared.begin(), shared.end(),
                   [&](size_t a, size_t b) { return area[a] > area[b]; });
  std::atomic<size_t> next{0};
  auto drain = [&] {
    for (size_t k; (k = next++) < shared.size();) {
      Job& j = jobs[shared[k]];
      j.raster = rasterizeLeaf(*j.want.leaf, j.want.scale, maxSide_, text_, buffers_.get(),
                               j.region, backend_.takesCoverage());
    }
  };
  size_t helpers =
      std::min<size_t>({kMaxHelpers, std::thread::hardware_concurrency(), shared.size() / 2});
  std::vector<std::future<void>> running;
  for (size_t i = 0; i < helpers; ++i) running.push_back(std::async(std::launch::async, drain));
  drain();
  for (auto& r : running) r.get();
  for (size_t i : here) {
    Job& j = jobs[i];
    j.raster = rasterizeLeaf(*j.want.leaf, j.want.scale, maxSide_, text_, buffers_.get(), j.region,
                             backend_.takesCoverage());
  }
  // Backends take images on this thread only: the SDL one makes textures.
  for (Job& j : jobs) take(*j.entry, j.want.scale, j.region, std::move(j.raster));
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
  ContentKey content = contentOf(leaf);
  // A partial image that no longer covers what shows is drawn again at once, at its own scale.
  bool uncovered =
      e.region && visible && !covers(*e.region, drawnBounds(leaf).intersected(*visible));
  if (fresh || !(e.content == content)) {
    setContent(e, leaf, content);
    rasterize(e, leaf, scale, regionFor(leaf, scale, visible));
  } else if (moving) {
    // Every frame of an effect has another scale: the rest is counted from its end.
    if (!sameScale(e.scale, scale)) {
      e.pending = true;
      e.pendingScale = scale;
      e.pendingSince = nowMs;
    }
  } else if (sameScale(e.scale, scale)) {
    e.pending = false;
    if (uncovered) rasterize(e, leaf, scale, regionFor(leaf, scale, visible));
  } else {
    if (!e.pending || !sameScale(e.pendingScale, scale)) {
      e.pending = true;
      e.pendingScale = scale;
      e.pendingSince = nowMs;
    }
    if (nowMs - e.pendingSince >= kRestMs) {
      rasterize(e, leaf, scale, regionFor(leaf, scale, visible));
    } else if (uncovered) {
      double pending = e.pendingScale, since = e.pendingSince;
      rasterize(e, leaf, e.scale, regionFor(leaf, e.scale, visible));
      e.pending = true;
      e.pendingScale = pending;
      e.pendingSince = since;
    }
  }
  if (!e.image) return {};
  // A leaf too large for the longest side was rasterized smaller and is scaled up even at rest.
  return {&*e.image, !e.pending && sameScale(e.image->scale, scale), e.raster};
}

void LeafCache::keep(const Node& leaf, uint64_t frame) {
  auto it = entries_.find(leaf.id());
  if (it == entries_.end()) return;
  it->second.seen = frame;
  it->second.pending = false;  // not shown: nothing to wait for
}

void LeafCache::sweep(uint64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.seen == frame) {
      ++it;
      continue;
    }
    keepImage(it->second);
    it = entries_.erase(it);
  }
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
    if (e.pending) due = std::min(due.value_or(e.pendingSince + kRestMs), e.pendingSince + kRestMs);
  }
  return due;
}

}  // namespace stage
