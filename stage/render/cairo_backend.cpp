#include "stage/render/cairo_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "stage/render/output_pixels.h"

namespace stage {

int CairoBackend::maxImageSide() const {
  return 32767;  // Cairo's image surfaces
}

std::optional<LeafImage> CairoBackend::adopt(LeafRaster raster) {
  cairo_surface_t* s = raster.surface.get();
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  return LeafImage{
      std::move(raster.surface), raster.tint, nullptr, w, h, raster.origin, raster.scale};
}

bool CairoBackend::framePending(int outputWidth, int outputHeight) const {
  return !frame_ || cairo_image_surface_get_width(frame_.get()) != outputWidth ||
         cairo_image_surface_get_height(frame_.get()) != outputHeight;
}

void CairoBackend::target(unsigned char* pixels, int width, int height, int stride) {
  cr_.reset();
  frame_.reset();
  kept_ = false;
  targeted_ = pixels != nullptr;
  if (!pixels) return;
  frame_.reset(
      cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, width, height, stride));
  cr_.reset(cairo_create(frame_.get()));
}

void CairoBackend::prepareFrame(int outputWidth, int outputHeight) {
  if (!fixedBandedArea_) {
    bool small = double(outputWidth) * outputHeight < kBandedOutput;
    bandedArea_ = small ? std::numeric_limits<double>::infinity() : kBandedArea;
  }
  if (!framePending(outputWidth, outputHeight)) return;
  cr_.reset();
  kept_ = false;
  targeted_ = false;
  frame_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, outputWidth, outputHeight));
  cr_.reset(cairo_create(frame_.get()));  // on a failed surface, a context that draws nothing
  // Every page touched once, here rather than while the frame is drawn.
  if (cairo_surface_status(frame_.get()) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(frame_.get());
    std::memset(cairo_image_surface_get_data(frame_.get()), 0,
                size_t(cairo_image_surface_get_stride(frame_.get())) * size_t(outputHeight));
    cairo_surface_mark_dirty(frame_.get());
  }
}

namespace {

// Cairo resamples a scaled or turned source exactly where the clip's centre lies, so such an image
// split into bands would differ by a level here and there from the same drawn whole, and a leaf at
// rest stays on the screen; a moved or mirrored one does not differ (one pixel still lands on one
// pixel).
bool movedOnly(const Matrix& m) {
  return std::abs(m.a) == 1 && m.b == 0 && m.c == 0 && std::abs(m.d) == 1;
}

// What a drawing reads `surface` through: in a band, a surface of its own over the same pixels.
struct Source {
  CairoSurface own;
  cairo_surface_t* surface;
};
Source sourceOf(cairo_surface_t* surface, bool inBand) {
  if (!inBand) return {nullptr, surface};
  CairoSurface own = samePixels(surface);
  cairo_surface_t* s = own.get();
  return {std::move(own), s};
}

}  // namespace

// Sets every pixel of `r` (within the surface) to `value`, in bands on several threads when large.
void CairoBackend::fillPixels(cairo_surface_t* s, const SDL_Rect& r, uint32_t value) {
  if (r.w <= 0 || r.h <= 0) return;
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  auto rows = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride)) + r.x;
      std::fill(row, row + r.w, value);
    }
  };
  if (double(r.w) * r.h >= bandedArea_) {  // a new screen at 4K is 33 MB to write
    bands_.rows(r.y, r.y + r.h, rows);
  } else {
    rows(r.y, r.y + r.h);
  }
}

void CairoBackend::begin(int outputWidth, int outputHeight, const SDL_Rect& stage,
                         const Damage& damage, Color paper) {
  prepareFrame(outputWidth, outputHeight);
  cairo_t* cr = cr_.get();
  cairo_surface_t* frame = frame_.get();
  // The bars and the paper are written straight into the pixels: every pixel once.
  if (cairo_surface_status(frame) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(frame);
    SDL_Rect all{0, 0, outputWidth, outputHeight};
    uint32_t paperPixel = 0xff000000u | uint32_t(paper.r) << 16 | uint32_t(paper.g) << 8 | paper.b;
    for (const SDL_Rect& asked : damage.rects()) {
      SDL_Rect r, inside;
      if (!SDL_IntersectRect(&asked, &all, &r)) continue;
      bool onStage = SDL_IntersectRect(&r, &stage, &inside);
      if (!onStage) inside = {r.x, r.y, 0, 0};
      // Above, below, left and right of the stage's part.
      fillPixels(frame, {r.x, r.y, r.w, inside.y - r.y}, 0xff000000u);
      fillPixels(frame, {r.x, inside.y + inside.h, r.w, r.y + r.h - inside.y - inside.h},
                 0xff000000u);
      fillPixels(frame, {r.x, inside.y, inside.x - r.x, inside.h}, 0xff000000u);
      fillPixels(frame, {inside.x + inside.w, inside.y, r.x + r.w - inside.x - inside.w, inside.h},
                 0xff000000u);
      if (onStage) fillPixels(frame, inside, paperPixel);
    }
    cairo_surface_mark_dirty(frame);
  }
  layers_.clear();
  layersDrawn_ = 0;
  clips_.clear();
  auto rect = [](const SDL_Rect& r) {
    return Rect{double(r.x), double(r.y), double(r.w), double(r.h)};
  };
  clips_.emplace_back();
  for (const SDL_Rect& r : damage.rects()) clips_.back().push_back(rect(r));
  clips_.push_back({rect(stage)});
  cairo_reset_clip(cr);
  clipTo(cr, clips_);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void CairoBackend::drawWithin(const Rect& reach, const Bands::Draw& draw, bool bandable) {
  cairo_t* c = cr();
  if (!bandable) return draw(c, false);
  cairo_save(c);
  cairo_identity_matrix(c);
  double x0, y0, x1, y1;
  cairo_clip_extents(c, &x0, &y0, &x1, &y1);
  cairo_restore(c);
  Rect area = reach.intersected({x0, y0, x1 - x0, y1 - y0});
  if (area.w * area.h >= bandedArea_ && bands_.draw(cairo_get_target(c), clips_, area, draw))
    return;
  draw(c, false);
}

void CairoBackend::draw(const LeafImage& image, const Matrix& toOutput, Sampling sampling,
                        double alpha) {
  // A leaf squashed flat covers nothing, and a singular matrix would put the context in error.
  if (!image.pixels || !toOutput.invertible()) return;
  // Painting covers the whole clip; a turned image would be sampled over all of it. Its bounds,
  // in whole output pixels, keep the work to where it lands.
  Rect pixels = wholePixels(toOutput.map({0, 0, double(image.width), double(image.height)}));
  drawWithin(
      pixels,
      [&](cairo_t* cr, bool inBand) {
        Source read = sourceOf(image.pixels.get(), inBand);
        cairo_surface_t* source = read.surface;
        if (!source) return;
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, pixels.x, pixels.y, pixels.w, pixels.h);
        cairo_clip(cr);
        cairo_matrix_t m{toOutput.a, toOutput.b, toOutput.c, toOutput.d, toOutput.tx, toOutput.ty};
        cairo_set_matrix(cr, &m);
        // At rest a leaf lands pixel for pixel and stays crisp; resampled, it is filtered.
        // A transient frame takes the cheap filter: a strong downscale with the good one is slow.
        cairo_filter_t filter = sampling == Sampling::Aligned  ? CAIRO_FILTER_NEAREST
                                : sampling == Sampling::Smooth ? CAIRO_FILTER_GOOD
                                                               : CAIRO_FILTER_BILINEAR;
        if (image.tint) {
          const Color& c = *image.tint;
          cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, std::min(alpha, 1.0));
          cairo_pattern_t* coverage = cairo_pattern_create_for_surface(source);
          cairo_pattern_set_filter(coverage, filter);
          cairo_mask(cr, coverage);
          cairo_pattern_destroy(coverage);
        } else {
          cairo_set_source_surface(cr, source, 0, 0);
          cairo_pattern_set_filter(cairo_get_source(cr), filter);
          if (alpha >= 1) {
            cairo_paint(cr);
          } else {
            cairo_paint_with_alpha(cr, alpha);
          }
        }
        cairo_restore(cr);  // lets go of the image
      },
      movedOnly(toOutput));
}

void CairoBackend::end() {
  cairo_set_source_rgb(cr_.get(), 0, 0, 0);  // lets go of the last leaf's image
  cairo_surface_flush(frame_.get());
  kept_ = true;
  // Layers this frame did not draw hold nothing of it, but their memory stays for the next effect.
  for (size_t i = layersDrawn_; i < layerMemory_.size(); ++i) layerMemory_[i].holds = false;
}

void CairoBackend::letGoOfSpareMemory() {
  layerMemory_.resize(std::min(layerMemory_.size(), layersDrawn_));
}

size_t CairoBackend::layerBytes() const {
  size_t n = 0;
  for (const LayerMemory& m : layerMemory_) n += m.bytes ? m.size : 0;
  return n;
}

void CairoBackend::pushClip(const std::vector<Rect>& outputRects) {
  cairo_t* c = cr();
  cairo_save(c);
  clips_.push_back(outputRects);
  clipTo(c, {outputRects});
}

void CairoBackend::popClip() {
  cairo_restore(cr());
  clips_.pop_back();
}

void CairoBackend::fill(const Rect& outputRect, Color color, double alpha) {
  drawWithin(outputRect, [&](cairo_t* cr, bool) {
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0,
                          alpha * color.a / 255.0);
    cairo_rectangle(cr, outputRect.x, outputRect.y, outputRect.w, outputRect.h);
    cairo_fill(cr);
  });
}

namespace {

// Rows of a faded figure put down at a time.
constexpr int kFadedFigureRows = 128;

}  // namespace

void CairoBackend::drawFigure(const ShapeData& figure, const Matrix& toOutput, const Rect& clip,
                              double alpha) {
  if (!toOutput.invertible()) return;
  // In bands, as a fill is: each band walks the outline again, but the outline is a few figures
  // and the pixels (a panel at 4K was 5.9 million) are most of the work. Faded, it stays whole:
  // its groups made in every band took three times the work, and section moves' frames grew.
  drawWithin(
      clip,
      [&](cairo_t* c, bool) {
        cairo_save(c);
        cairo_identity_matrix(c);
        cairo_rectangle(c, clip.x, clip.y, clip.w, clip.h);
        cairo_clip(c);
        cairo_matrix_t m{toOutput.a, toOutput.b, toOutput.c, toOutput.d, toOutput.tx, toOutput.ty};
        if (alpha >= 1) {
          cairo_set_matrix(c, &m);
          drawShape(c, figure);
          cairo_restore(c);
          return;
        }
        // Faded, the figures are put down together, as their image would be, a band of whole
        // rows at a time: one group the size of a panel was 17 MB more at the peak at 4K.
        double x0, y0, x1, y1;
        cairo_clip_extents(c, &x0, &y0, &x1, &y1);
        int left = int(std::floor(x0)), right = int(std::ceil(x1));
        int top = int(std::floor(y0)), bottom = int(std::ceil(y1));
        for (int y = top; y < bottom; y += kFadedFigureRows) {
          cairo_save(c);
          cairo_rectangle(c, left, y, right - left, std::min(kFadedFigureRows, bottom - y));
          cairo_clip(c);
          cairo_push_group(c);
          cairo_set_matrix(c, &m);
          drawShape(c, figure);
          cairo_pop_group_to_source(c);
          cairo_paint_with_alpha(c, alpha);
          cairo_restore(c);
        }
        cairo_restore(c);
      },
      alpha >= 1);
}

bool CairoBackend::beginLayer(size_t index, bool asLastFrame) {
  // As large as the clip: the area the effect may reach.
  cairo_t* parent = cr();
  Layer layer;
  cairo_save(parent);
  cairo_identity_matrix(parent);
  cairo_clip_extents(parent, &layer.x0, &layer.y0, &layer.x1, &layer.y1);
  cairo_restore(parent);
  int left = int(std::floor(layer.x0)), top = int(std::floor(layer.y0));
  int width = std::max(1, int(std::ceil(layer.x1)) - left);
  int height = std::max(1, int(std::ceil(layer.y1)) - top);
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  size_t bytes = size_t(stride) * size_t(height);
  layersDrawn_ = std::max(layersDrawn_, index + 1);
  if (layerMemory_.size() <= index) layerMemory_.resize(index + 1);
  LayerMemory& memory = layerMemory_[index];
  double area[4] = {layer.x0, layer.y0, layer.x1, layer.y1};
  bool holds = asLastFrame && memory.holds && memory.clips == clips_ &&
               std::equal(area, area + 4, memory.area);
  memory.holds = false;
  bool cleared = false;
  if (memory.size < bytes) {
    holds = false;
    cleared = true;
    memory.bytes = PixelMemory();  // the old before the new: no two at once
    memory.bytes = PixelMemory::zeroed(bytes);
    memory.size = memory.bytes ? bytes : 0;
  }
  if (!memory.bytes) {
    holds = false;
    layer.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  } else {
    unsigned char* data = memory.bytes.get();
    auto clear = [&](int y0, int y1) {
      std::memset(data + size_t(y0) * size_t(stride), 0, size_t(y1 - y0) * size_t(stride));
    };
    if (holds || cleared) {
      // Its pixels are still there, or the memory is new and comes cleared.
    } else if (double(width) * height >= bandedArea_) {
      bands_.rows(0, height, clear);
    } else {
      clear(0, height);
    }
    layer.surface.reset(
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride));
    memory.clips = clips_;
    std::copy(area, area + 4, memory.area);
  }
  cairo_surface_set_device_offset(layer.surface.get(), -left, -top);
  layer.cr.reset(cairo_create(layer.surface.get()));
  clipTo(layer.cr.get(), clips_);
  layer.index = index;
  layers_.push_back(std::move(layer));
  return !holds;
}

void CairoBackend::endLayer(const Matrix& toOutput, double alpha,
                            const std::optional<std::vector<Rect>>& clip) {
  Layer layer = std::move(layers_.back());
  layers_.pop_back();
  layer.cr.reset();
  cairo_surface_flush(layer.surface.get());
  // Whole now, drawn within the clips it began with (pushes and pops inside are balanced).
  if (layer.index < layerMemory_.size() && layerMemory_[layer.index].bytes)
    layerMemory_[layer.index].holds = true;
  if (!toOutput.invertible()) return;
  Matrix back = toOutput.inverted();
  // Turned, a layer is sampled without filtering: for a quarter second the eye cannot tell, and
  // the software rasterizer keeps its frame rate.
  bool turned = std::abs(toOutput.b) > 1e-9 || std::abs(toOutput.c) > 1e-9;
  Rect pixels =
      wholePixels(toOutput.map({layer.x0, layer.y0, layer.x1 - layer.x0, layer.y1 - layer.y0}));
  drawWithin(
      pixels,
      [&](cairo_t* cr, bool inBand) {
        Source read = sourceOf(layer.surface.get(), inBand);
        cairo_surface_t* source = read.surface;
        if (!source) return;
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
        cairo_matrix_t pm{back.a, back.b, back.c, back.d, back.tx, back.ty};
        cairo_pattern_set_matrix(pattern, &pm);
        cairo_pattern_set_filter(pattern, turned ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, pixels.x, pixels.y, pixels.w, pixels.h);
        cairo_clip(cr);
        if (clip) clipTo(cr, {*clip});
        cairo_set_source(cr, pattern);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        cairo_pattern_destroy(pattern);
      },
      // Scaled or turned, bands may differ from the layer put down whole by a level here and
      // there; an effect's area is drawn again whole every frame and once after it ends.
      true);
}

}  // namespace stage
