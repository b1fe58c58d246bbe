#include "stage/render/cairo_backend.h"

namespace stage {

int CairoBackend::maxImageSide() const {
  return 32767;  // Cairo's image surfaces
}

std::optional<LeafImage> CairoBackend::adopt(LeafRaster raster) {
  cairo_surface_t* s = raster.surface.get();
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  return LeafImage{std::move(raster.surface), nullptr, w, h, raster.origin, raster.scale};
}

void CairoBackend::begin(int outputWidth, int outputHeight, const SDL_Rect& stage,
                         const Damage& damage) {
  if (!frame_ || cairo_image_surface_get_width(frame_.get()) != outputWidth ||
      cairo_image_surface_get_height(frame_.get()) != outputHeight) {
    cr_.reset();
    frame_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, outputWidth, outputHeight));
    cr_.reset(cairo_create(frame_.get()));  // on a failed surface, a context that draws nothing
  }
  cairo_t* cr = cr_.get();
  cairo_reset_clip(cr);
  cairo_identity_matrix(cr);
  for (const SDL_Rect& r : damage.rects()) cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The bars only: every pixel is written once, white or black.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, 0, 0, outputWidth, outputHeight);
  cairo_rectangle(cr, stage.x, stage.y, stage.w, stage.h);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_rectangle(cr, stage.x, stage.y, stage.w, stage.h);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void CairoBackend::draw(const LeafImage& image, const Matrix& toOutput, bool aligned,
                        double alpha) {
  // A leaf squashed flat covers nothing, and a singular matrix would put the context in error.
  if (!image.pixels || !toOutput.invertible()) return;
  cairo_t* cr = cr_.get();
  cairo_matrix_t m{toOutput.a, toOutput.b, toOutput.c, toOutput.d, toOutput.tx, toOutput.ty};
  cairo_set_matrix(cr, &m);
  cairo_set_source_surface(cr, image.pixels.get(), 0, 0);
  // At rest a leaf lands pixel for pixel and stays crisp; resampled, it is filtered.
  cairo_pattern_set_filter(cairo_get_source(cr),
                           aligned ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  if (alpha >= 1) {
    cairo_paint(cr);
  } else {
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_identity_matrix(cr);
}

void CairoBackend::end() {
  cairo_set_source_rgb(cr_.get(), 0, 0, 0);  // lets go of the last leaf's image
  cairo_surface_flush(frame_.get());
}

}  // namespace stage
