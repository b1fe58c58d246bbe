/*
 * Turns a leaf into pixels in two stages. rasterJobFor() copies or shares what the drawing needs
 * out of the node, and then rasterize() draws it whole, or blankRaster() makes the surface and
 * drawRows() fills it band by band. Both routes take their placement from placementOf() and draw
 * through drawJob(), so bands line up with each other and with a whole drawing. The raster must
 * come from the same job that is later passed to drawRows().
 */
#include "stage/render/leaf_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "stage/display/picture.h"
#include "stage/display/shape.h"
#include "stage/display/text_block.h"
#include "stage/render/cairo_bands.h"
#include "stage/render/output_pixels.h"
#include "stage/render/pixel_buffers.h"
#include "stage/text/text_engine.h"

namespace stage {

namespace {

struct PatternFree {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};

void setColor(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

struct PngReader {
  const std::vector<unsigned char>& bytes;
  size_t at = 0;
  static cairo_status_t read(void* self, unsigned char* out, unsigned int length) {
    auto* r = static_cast<PngReader*>(self);
    // `at` moves only after this check passes, so it stays within the size and the subtraction
    // cannot wrap. With 10 bytes and `at` at 8, a request for 4 fails and copies nothing.
    if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->bytes.data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
  }
};

void drawPicture(cairo_t* cr, const std::vector<unsigned char>& png, const Rect& box) {
  PngReader reader{png};
  CairoSurface image(cairo_image_surface_create_from_png_stream(&PngReader::read, &reader));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return;  // not a PNG: nothing
  int w = cairo_image_surface_get_width(image.get());
  int h = cairo_image_surface_get_height(image.get());
  if (w <= 0 || h <= 0 || box.empty()) return;
  // The two axes scale separately, so the picture is stretched to fill its box: 200x100 pixels in
  // a 50x50 box give factors of 0.25 and 0.5.
  cairo_scale(cr, box.w / w, box.h / h);
  cairo_set_source_surface(cr, image.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
}

}  // namespace

void drawShape(cairo_t* cr, const ShapeData& data) {
  cairo_save(cr);  // a clipping figure's clip ends with its shape
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const ShapePath& path : data.paths) {
    addPath(cr, path.ops);
    if (path.gradient) {
      // Laid out on the device's pixels, not the figure's units: Cairo steps a gradient from the
      // middle of what it draws, in fixed point, so one scaled with the figure took colours that
      // depended on where the drawing was cut (a level apart between bands and the whole).
      const Gradient& g = *path.gradient;
      double x1 = g.x1, y1 = g.y1, x2 = g.x2, y2 = g.y2;
      cairo_user_to_device(cr, &x1, &y1);
      cairo_user_to_device(cr, &x2, &y2);
      std::unique_ptr<cairo_pattern_t, PatternFree> p(cairo_pattern_create_linear(x1, y1, x2, y2));
      cairo_pattern_add_color_stop_rgba(p.get(), 0, g.from.r / 255.0, g.from.g / 255.0,
                                        g.from.b / 255.0, g.from.a / 255.0);
      cairo_pattern_add_color_stop_rgba(p.get(), 1, g.to.r / 255.0, g.to.g / 255.0, g.to.b / 255.0,
                                        g.to.a / 255.0);
      cairo_matrix_t figure;
      cairo_get_matrix(cr, &figure);
      cairo_identity_matrix(cr);
      cairo_set_source(cr, p.get());
      // Cairo holds the path in device coordinates, so changing the matrix does not move the
      // figure. It must be back before the stroke, whose width is measured in the figure's units.
      cairo_set_matrix(cr, &figure);
      cairo_fill_preserve(cr);
    } else if (path.fill) {
      setColor(cr, *path.fill);
      cairo_fill_preserve(cr);
    }
    if (path.stroke && path.strokeWidth > 0) {
      setColor(cr, *path.stroke);
      cairo_set_line_width(cr, path.strokeWidth);
      cairo_stroke_preserve(cr);
    }
    // Clipping comes after the path's own fill and stroke, so the outer half of its stroke is not
    // cut; the paths after it are. Clips of several such paths intersect.
    if (path.clipsRest) cairo_clip_preserve(cr);
    cairo_new_path(cr);
  }
  cairo_restore(cr);
}

void addPath(cairo_t* cr, const std::vector<PathOp>& ops) {
  cairo_new_path(cr);
  for (const PathOp& op : ops) {
    switch (op.kind) {
      case PathOp::Move:
        cairo_move_to(cr, op.x, op.y);
        break;
      case PathOp::Line:
        cairo_line_to(cr, op.x, op.y);
        break;
      case PathOp::Curve:
        cairo_curve_to(cr, op.x1, op.y1, op.x2, op.y2, op.x, op.y);
        break;
      case PathOp::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

Rect drawnBounds(const Node& leaf) {
  Rect b = leaf.contentBounds();
  if (leaf.kind() == NodeKind::Text && !b.empty()) {
    // Arabic marks and descenders may stand a little outside the laid-out box.
    double pad = static_cast<const TextBlock&>(leaf).style().size * 0.5;
    // Size 20 gives a pad of 10, so a 100x24 box at (0, 0) becomes 120x44 at (-10, -10).
    b = {b.x - pad, b.y - pad, b.w + 2 * pad, b.h + 2 * pad};
  }
  return b;
}

std::optional<RasterJob> rasterJobFor(const Node& leaf, double scale, int maxSide, TextEngine& text,
                                      std::optional<Rect> region, bool textAsCoverage) {
  Rect b = drawnBounds(leaf);
  if (region) b = b.intersected(*region);
  if (b.empty() || scale <= 0) return std::nullopt;
  RasterJob job;
  job.kind = leaf.kind();
  job.bounds = b;
  // One factor serves both sides, keeping the proportions. Bounds of 5000x100 at scale 2 with a
  // limit of 8192 come down to 8192 / 5000 = 1.6384.
  job.scale = std::min(scale, maxSide / std::max(b.w, b.h));
  switch (leaf.kind()) {
    case NodeKind::Shape:
      job.shape = static_cast<const Shape&>(leaf).sharedData();
      break;
    case NodeKind::Text:
      job.text = text.drawingOf(static_cast<const TextBlock&>(leaf));
      job.coverage = textAsCoverage;
      break;
    case NodeKind::Picture:
      job.png = static_cast<const Picture&>(leaf).sharedPng();
      job.pictureBox = leaf.contentBounds();
      break;
    default:
      return std::nullopt;
  }
  return job;
}

namespace {

// Whole pixels, with the leaf's own origin on a pixel corner so that at rest it lands 1:1.
struct Placement {
  double left, top;
  int width, height;
};

Placement placementOf(const RasterJob& job) {
  Rect at = wholePixelsAtScale(job.bounds, job.scale);
  return {at.x, at.y, static_cast<int>(at.w), static_cast<int>(at.h)};
}

void drawJob(cairo_t* cr, const RasterJob& job, TextEngine& text) {
  Placement at = placementOf(job);
  // Cairo applies the later call to points first, so a local x lands at x * scale - left. At scale
  // 2 with left -10, local -5 falls on pixel 0.
  cairo_translate(cr, -at.left, -at.top);
  cairo_scale(cr, job.scale, job.scale);
  if (job.shape) drawShape(cr, *job.shape);
  if (job.text) text.draw(cr, *job.text);
  if (job.png) drawPicture(cr, *job.png, job.pictureBox);
}

}  // namespace

std::optional<LeafRaster> blankRaster(const RasterJob& job, PixelBuffers* buffers) {
  Placement at = placementOf(job);
  if (at.width <= 0 || at.height <= 0) return std::nullopt;
  std::optional<Color> tint;
  if (job.coverage && job.text) {
    const Color& c = job.text->color;
    // An A8 surface stores only alpha, so half-transparent text leaves about 128 where it covers a
    // pixel fully. Keeping the alpha in the tint too would apply it twice.
    tint = Color{c.r, c.g, c.b, 255};  // its own alpha goes into the coverage
  }
  cairo_format_t format = tint ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32;
  CairoSurface surface =
      buffers ? buffers->surface(at.width, at.height, format)
              : CairoSurface(cairo_image_surface_create(format, at.width, at.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  // Dividing by the scale takes the corner back to local units: left 30 at scale 2 is 15. The
  // scale returned is the job's, which may be lower than the one asked for.
  return LeafRaster{std::move(surface), tint, {at.left / job.scale, at.top / job.scale}, job.scale};
}

void drawRows(const RasterJob& job, TextEngine& text, cairo_surface_t* pixels, int top,
              int bottom) {
  CairoSurface own = samePixels(pixels);
  if (!own) return;
  {
    CairoContext cr(cairo_create(own.get()));
    // The clip is set before drawJob() changes the matrix, so it counts in device pixels. The
    // whole job is drawn for each band and cut here; bands [0, 64) and [64, 128) meet without
    // sharing a row.
    cairo_rectangle(cr.get(), 0, top, cairo_image_surface_get_width(own.get()), bottom - top);
    cairo_clip(cr.get());
    drawJob(cr.get(), job, text);
  }
  cairo_surface_flush(own.get());
}

std::optional<LeafRaster> rasterize(const RasterJob& job, TextEngine& text, PixelBuffers* buffers) {
  std::optional<LeafRaster> raster = blankRaster(job, buffers);
  if (!raster) return std::nullopt;
  {
    CairoContext cr(cairo_create(raster->surface.get()));
    drawJob(cr.get(), job, text);
  }
  // The context is gone by now, and the flush finishes pending drawing before the pixels are read
  // directly.
  cairo_surface_flush(raster->surface.get());
  return raster;
}

}  // namespace stage
