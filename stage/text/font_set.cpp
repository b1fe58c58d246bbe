#include "stage/text/font_set.h"

#include <cairo-ft.h>

#include <iostream>

namespace stage {

namespace {

// What a drawing face needs for as long as cairo holds it.
struct DrawingFaceOwner {
  std::shared_ptr<FT_LibraryRec_> library;
  std::shared_ptr<const std::string> bytes;
  FtFace face;
};

cairo_user_data_key_t drawingFaceOwnerKey;

Result<FtFace> openFace(FT_Library library, const std::string& bytes, const std::string& name) {
  FT_Face face = nullptr;
  FT_Error err = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                    static_cast<FT_Long>(bytes.size()), 0, &face);
  if (err)
    return Error{name, 0, "is not a font FreeType can open (error " + std::to_string(err) + ")"};
  return FtFace(face);
}

}  // namespace

FontSet::FontSet() = default;
FontSet::~FontSet() = default;

Result<std::unique_ptr<FontSet>> FontSet::open(FontMap map, std::shared_ptr<const Files> folder) {
  std::unique_ptr<FontSet> set(new FontSet());
  FT_Library layout = nullptr, drawing = nullptr;
  if (FT_Init_FreeType(&layout)) return Error{"", 0, "FreeType cannot start"};
  set->layoutLibrary_.reset(layout);
  if (FT_Init_FreeType(&drawing)) return Error{"", 0, "FreeType cannot start"};
  set->drawingLibrary_.reset(drawing, FtLibraryDeleter());
  // A missing file is a broken install: say so at start-up, not when a text first needs it.
  for (const std::string& file : map.files) {
    if (!folder->exists("fonts/" + file)) return Error{"fonts/" + file, 0, "is missing"};
  }
  set->map_ = std::move(map);
  set->folder_ = std::move(folder);
  return set;
}

const FontChain* FontSet::chain(const std::string& face, bool bold) {
  auto [it, fresh] = chains_.try_emplace({face, bold});
  if (!fresh) return it->second ? &*it->second : nullptr;
  auto entry = map_.faces.find(face);
  if (entry == map_.faces.end()) return nullptr;
  FontChain chain;
  auto add = [&](const FontFaceEntry& e) {
    const Font* f = font(bold ? e.bold : e.regular);
    if (f) chain.push_back(f);
    return f != nullptr;
  };
  if (!add(entry->second)) return nullptr;
  for (const std::string& fallback : entry->second.fallback) add(map_.faces.at(fallback));
  it->second = std::move(chain);
  return &*it->second;
}

const Font* FontSet::font(const std::string& file) {
  auto it = fonts_.find(file);
  if (it == fonts_.end()) {
    if (Status s = load(file); !s) {
      std::cerr << s.error().describe() << "\n";
      fonts_.emplace(file, nullptr);
    }
    it = fonts_.find(file);
  }
  return it->second.get();
}

Status FontSet::load(const std::string& file) {
  std::string path = "fonts/" + file;
  Result<std::string> read = folder_->read(path);
  if (!read) return read.error();
  auto font = std::make_unique<Font>();
  font->file = file;
  font->bytes = std::make_shared<const std::string>(std::move(*read));

  Result<FtFace> layout = openFace(layoutLibrary_.get(), *font->bytes, path);
  if (!layout) return layout.error();
  font->layoutFace = std::move(*layout);
  if (FT_Set_Char_Size(font->layoutFace.get(), 0, Font::kLayoutEm * 64, 72, 72))
    return Error{path, 0, "cannot be scaled"};

  Result<FtFace> drawing = openFace(drawingLibrary_.get(), *font->bytes, path);
  if (!drawing) return drawing.error();
  auto owner = std::make_unique<DrawingFaceOwner>(
      DrawingFaceOwner{drawingLibrary_, font->bytes, std::move(*drawing)});
  font->drawingFace.reset(
      cairo_ft_font_face_create_for_ft_face(owner->face.get(), FT_LOAD_NO_HINTING));
  cairo_status_t attached =
      cairo_font_face_set_user_data(font->drawingFace.get(), &drawingFaceOwnerKey, owner.get(),
                                    [](void* p) { delete static_cast<DrawingFaceOwner*>(p); });
  if (attached != CAIRO_STATUS_SUCCESS) {
    font->drawingFace.reset();  // before its FreeType face goes
    return Error{path, 0, "cairo cannot draw with it"};
  }
  owner.release();  // cairo owns it now

  fonts_.emplace(file, std::move(font));
  return ok();
}

}  // namespace stage
