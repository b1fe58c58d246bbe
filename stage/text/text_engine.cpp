#include "stage/text/text_engine.h"

#include <mutex>
#include <set>

#include "stage/core/app_folder.h"
#include "stage/text/font_map.h"
#include "stage/text/font_set.h"
#include "stage/text/layout_cache.h"
#include "stage/text/text_layout.h"

namespace stage {

namespace {

const char* const kMapName = "fonts/fontmap.xml";

void drawGlyphs(cairo_t* cr, const std::vector<PlacedGlyph>& glyphs, double size) {
  std::vector<cairo_glyph_t> run;
  for (size_t i = 0; i < glyphs.size();) {
    const Font* font = glyphs[i].font;
    run.clear();
    for (; i < glyphs.size() && glyphs[i].font == font; ++i)
      run.push_back({glyphs[i].index, glyphs[i].x, glyphs[i].y});
    cairo_set_font_face(cr, font->drawingFace.get());
    cairo_set_font_size(cr, size);
    cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
  }
}

}  // namespace

struct TextEngine::Impl {
  std::shared_ptr<FontSet> fonts;
  std::set<std::string> packs;  // keys of the packs added
  LayoutCache cache;
  // Held by each draw, and while faces are added or replaced: FreeType's library is not to be
  // changed (a face opened) while another thread renders with it.
  std::mutex drawing;
  std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> fontOptions{
      cairo_font_options_create(), &cairo_font_options_destroy};

  // A block naming a face the map lacks is laid out in the default face.
  const FontChain* chainFor(const TextStyle& style) {
    std::optional<const FontChain*> made = fonts->chainMade(style.face, style.bold);
    if (made && *made) return *made;
    // The folder's font files are opened when first asked for, and a file opened for drawing
    // joins the library the helpers draw with: not under a draw.
    std::lock_guard turn(drawing);
    const FontChain* chain = fonts->chain(style.face, style.bold);
    return chain ? chain : fonts->chain(TextStyle{}.face, style.bold);
  }

  const Layout& layout(const TextBlock& block) {
    if (const Layout* cached = cache.find(block)) return *cached;
    const TextStyle& style = block.style();
    const FontChain* chain = chainFor(style);
    if (!chain) return cache.insert(block, Layout{});  // the default face's file is broken
    LayoutRequest request{block.text(),  style.size,      block.boxWidth(),
                          block.wraps(), style.align,     block.givenHeight(),
                          style.valign,  style.direction, style.leading};
    return cache.insert(block, layOut(*chain, request));
  }
};

Result<std::unique_ptr<TextEngine>> TextEngine::open(const std::string& appDir) {
  auto folder = std::make_shared<AppFolder>(appDir);
  Result<std::string> xml = folder->read(kMapName);
  if (!xml) return xml.error();
  Result<FontMap> map = parseFontMap(*xml, kMapName);
  if (!map) return map.error();
  // A block naming no face, or one the map lacks, is drawn in the default face.
  const std::string defaultFace = TextStyle{}.face;
  if (!map->faces.count(defaultFace))
    return Error{kMapName, 0, "the default face \"" + defaultFace + "\" is not in the font map"};
  Result<std::unique_ptr<FontSet>> fonts = FontSet::open(std::move(*map), folder);
  if (!fonts) return fonts.error();

  auto impl = std::make_unique<Impl>();
  impl->fonts = std::move(*fonts);
  // Unhinted, so that text looks the same at every scale the renderer draws at.
  cairo_font_options_set_hint_style(impl->fontOptions.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(impl->fontOptions.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(impl->fontOptions.get(), CAIRO_ANTIALIAS_GRAY);
  return std::unique_ptr<TextEngine>(new TextEngine(std::move(impl)));
}

TextEngine::TextEngine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TextEngine::~TextEngine() = default;

bool TextEngine::hasFace(const std::string& face) const {
  return impl_->fonts->knows(face);
}

Status TextEngine::addPack(const std::string& key, const SharedBytes& bytes) {
  if (impl_->packs.count(key)) return ok();
  std::lock_guard turn(impl_->drawing);
  if (Status s = impl_->fonts->addPack(bytes, key); !s) return s;
  impl_->packs.insert(key);
  ++facesChanged_;
  impl_->cache.clear();  // laid out with the faces the pack replaced
  return ok();
}

void TextEngine::adopt(std::unique_ptr<TextEngine> fresh) {
  // The lock and options stay: a draw on another thread may be waiting on the lock.
  std::lock_guard turn(impl_->drawing);
  impl_->fonts = std::move(fresh->impl_->fonts);
  impl_->packs = std::move(fresh->impl_->packs);
  impl_->cache.clear();
  ++facesChanged_;
}

double TextEngine::height(const TextBlock& block) {
  return impl_->layout(block).height;
}

const std::vector<TextLine>& TextEngine::lines(const TextBlock& block) {
  return impl_->layout(block).lines;
}

std::optional<Rect> TextEngine::rangeBounds(const TextBlock& block, size_t begin, size_t end) {
  std::optional<Rect> box;
  for (const TextLine& line : impl_->layout(block).lines) {
    for (const TextCluster& c : line.clusters) {
      if (c.byteOffset < begin || c.byteOffset >= end) continue;
      Rect r{c.x, line.top, c.advance, line.height};
      box = box ? Rect{box->united(r)} : r;
    }
  }
  return box;
}

bool TextEngine::laidOut(const TextBlock& block) const {
  return impl_->cache.find(block) != nullptr;
}

std::optional<Rect> TextEngine::inkBounds(const TextBlock& block) {
  return inkOf(impl_->layout(block).glyphs, block.style().size);
}

void TextEngine::draw(cairo_t* cr, const TextBlock& block) {
  draw(cr, drawingOf(block));
}

TextDrawing TextEngine::drawingOf(const TextBlock& block) {
  impl_->layout(block);
  return {impl_->cache.share(block), impl_->fonts, block.style().color, block.style().size};
}

void TextEngine::draw(cairo_t* cr, const TextDrawing& drawing) {
  // A font size of 0 would leave the context in an error state for the rest of the frame.
  if (!drawing.layout || !(drawing.size > 0)) return;
  const Color& c = drawing.color;
  // One block at a time: cairo 1.16 aborts ("! scaled_font->cache_frozen") when a font at one
  // size loses its last user on one thread while another draws with it. The restore below lets
  // go of the fonts this draw used before the next draw starts.
  std::lock_guard turn(impl_->drawing);
  cairo_save(cr);
  cairo_set_font_options(cr, impl_->fontOptions.get());
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
  drawGlyphs(cr, drawing.layout->glyphs, drawing.size);
  cairo_restore(cr);
}

}  // namespace stage
