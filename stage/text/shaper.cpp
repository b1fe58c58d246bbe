#include "stage/text/shaper.h"

#include <hb.h>
#include <raqm.h>

#include <memory>

namespace stage {

namespace {

struct RaqmDeleter {
  void operator()(raqm_t* rq) const { raqm_destroy(rq); }
};

bool clingsToPrevious(uint32_t c) {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
      return true;
    default:
      return false;
  }
}

const Font* pickFont(const FontChain& chain, uint32_t c, const Font* previous) {
  if (previous && clingsToPrevious(c) && previous->has(c)) return previous;
  for (const Font* f : chain) {
    if (f->has(c)) return f;
  }
  return previous ? previous : chain.front();  // nobody has it: show the missing glyph
}

const Font* fontOf(const FontChain& chain, FT_Face face) {
  for (const Font* f : chain) {
    if (f->layoutFace.get() == face) return f;
  }
  return chain.front();
}

}  // namespace

std::vector<ShapedGlyph> shape(const FontChain& chain, const std::vector<uint32_t>& chars,
                               size_t begin, size_t end) {
  std::vector<ShapedGlyph> out;
  if (begin >= end) return out;
  std::unique_ptr<raqm_t, RaqmDeleter> rq(raqm_create());
  if (!rq || !raqm_set_text(rq.get(), chars.data() + begin, end - begin) ||
      !raqm_set_par_direction(rq.get(), RAQM_DIRECTION_LTR) ||
      !raqm_set_freetype_load_flags(rq.get(), FT_LOAD_NO_HINTING))
    return out;

  const Font* runFont = nullptr;
  size_t runStart = begin;
  auto closeRun = [&](size_t at) {
    return !runFont || raqm_set_freetype_face_range(rq.get(), runFont->layoutFace.get(),
                                                    runStart - begin, at - runStart);
  };
  for (size_t i = begin; i < end; ++i) {
    const Font* f = pickFont(chain, chars[i], runFont);
    if (f == runFont) continue;
    if (!closeRun(i)) return out;
    runFont = f;
    runStart = i;
  }
  if (!closeRun(end) || !raqm_layout(rq.get())) return out;

  size_t count = 0;
  raqm_glyph_t* glyphs = raqm_get_glyphs(rq.get(), &count);
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const raqm_glyph_t& g = glyphs[i];
    out.push_back(
        {g.index, g.x_advance, g.x_offset, g.y_offset, begin + g.cluster, fontOf(chain, g.ftface)});
  }
  return out;
}

}  // namespace stage
