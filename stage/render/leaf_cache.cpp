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

}  // namespace

LeafCache::LeafCache(DrawBackend& backend, TextEngine& text)
    : backend_(backend), text_(text), maxSide_(std::min(kMaxImageSide, backend.maxImageSide())) {}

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

void LeafCache::rasterize(Entry& e, const Node& leaf, double scale) {
  take(e, scale, rasterizeLeaf(leaf, scale, maxSide_, text_));
}

void LeafCache::take(Entry& e, double scale, std::optional<LeafRaster> raster) {
  e.raster = ++rasterizations_;
  e.scale = scale;
  e.pending = false;
  e.image.reset();
  if (raster) e.image = backend_.adopt(std::move(*raster));
}

void LeafCache::prefetch(const std::vector<Want>& wants) {
  struct Job {
    Entry* entry;
    Want want;
    std::optional<LeafRaster> raster;
  };
  std::vector<Job> jobs;
  for (const Want& w : wants) {
    auto [it, fresh] = entries_.try_emplace(w.leaf->id());
    ContentKey content = contentOf(*w.leaf);
    if (!fresh && it->second.content == content) continue;
    it->second.content = content;
    jobs.push_back({&it->second, w, std::nullopt});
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
  std::atomic<size_t> next{0};
  auto drain = [&] {
    for (size_t k; (k = next++) < shared.size();) {
      Job& j = jobs[shared[k]];
      j.raster = rasterizeLeaf(*j.want.leaf, j.want.scale, maxSide_, text_);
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
    j.raster = rasterizeLeaf(*j.want.leaf, j.want.scale, maxSide_, text_);
  }
  // Backends take images on this thread only: the SDL one makes textures.
  for (Job& j : jobs) take(*j.entry, j.want.scale, std::move(j.raster));
}

LeafCache::Lookup LeafCache::get(const Node& leaf, double scale, double nowMs, uint64_t frame) {
  auto [it, fresh] = entries_.try_emplace(leaf.id());
  Entry& e = it->second;
  e.seen = frame;
  ContentKey content = contentOf(leaf);
  if (fresh || !(e.content == content)) {
    e.content = content;
    rasterize(e, leaf, scale);
  } else if (sameScale(e.scale, scale)) {
    e.pending = false;
  } else {
    if (!e.pending || !sameScale(e.pendingScale, scale)) {
      e.pending = true;
      e.pendingScale = scale;
      e.pendingSince = nowMs;
    }
    if (nowMs - e.pendingSince >= kRestMs) rasterize(e, leaf, scale);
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
  std::erase_if(entries_, [&](const auto& kv) { return kv.second.seen != frame; });
}

std::optional<double> LeafCache::restDue() const {
  std::optional<double> due;
  for (auto& [id, e] : entries_) {
    if (e.pending) due = std::min(due.value_or(e.pendingSince + kRestMs), e.pendingSince + kRestMs);
  }
  return due;
}

}  // namespace stage
