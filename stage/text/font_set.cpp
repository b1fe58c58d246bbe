#include "stage/text/font_set.h"

#include <cairo-ft.h>
#include <hb-ft.h>

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace stage {

namespace {

// What a drawing face needs for as long as cairo holds it.
struct DrawingFaceOwner {
  std::shared_ptr<FT_LibraryRec_> library;
  SharedBytes bytes;
  FtFace face;
};

cairo_user_data_key_t drawingFaceOwnerKey;

Result<FtFace> openFace(FT_Library library, std::string_view bytes, const std::string& name) {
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
    if (!folder->check("fonts/" + file)) return Error{"fonts/" + file, 0, "is missing"};
  }
  set->chainFaces(map, "");
  set->folder_ = std::move(folder);
  set->folderFiles_ = {map.files.begin(), map.files.end()};
  return set;
}

Status FontSet::addPack(const SharedBytes& bytes, const std::string& key) {
  Result<FontPackView> pack = readFontPack(bytes.view(), key);
  if (!pack) return pack.error();
  Result<FontMap> map =
      parseFontMap(std::string(pack->map), key + "/" + std::string(kFontPackMapName));
  if (!map) return map.error();
  std::string prefix = key + "/";
  // Each file is checked now, so that a broken pack is refused whole rather than found out text
  // by text, and opened when a face first draws with it, like the folder's.
  std::map<std::string, SharedBytes> checked;
  for (const std::string& file : map->files) {
    auto it = std::find_if(pack->files.begin(), pack->files.end(),
                           [&](const auto& entry) { return entry.first == file; });
    if (it == pack->files.end())
      return Error{key, 0, "the pack's font map names " + file + ", which the pack lacks"};
    SharedBytes face =
        bytes.part(size_t(it->second.data() - bytes.view().data()), it->second.size());
    if (Status s = check(prefix + file, face); !s) return s.error();
    checked.emplace(prefix + file, std::move(face));
  }
  packFiles_.merge(checked);
  chainFaces(*map, prefix);
  chains_.clear();  // chains made with the faces the pack replaces
  return ok();
}

void FontSet::chainFaces(const FontMap& map, const std::string& keyPrefix) {
  for (const auto& [name, face] : map.faces) {
    for (bool bold : {false, true}) {
      std::vector<std::string>& keys = chainKeys_[{name, bold}];
      keys.clear();
      keys.push_back(keyPrefix + (bold ? face.bold : face.regular));
      for (const std::string& fallback : face.fallback) {
        const FontFaceEntry& other = map.faces.at(fallback);
        keys.push_back(keyPrefix + (bold ? other.bold : other.regular));
      }
      digitKeys_.erase({name, bold});
      if (!face.digits.empty()) {
        const FontFaceEntry& digits = map.faces.at(face.digits);
        digitKeys_[{name, bold}] = keyPrefix + (bold ? digits.bold : digits.regular);
      }
    }
  }
}

std::optional<const FontChain*> FontSet::chainMade(const std::string& face, bool bold) const {
  auto it = chains_.find({face, bold});
  if (it == chains_.end()) return std::nullopt;
  return it->second ? &*it->second : nullptr;
}

const FontChain* FontSet::chain(const std::string& face, bool bold) {
  auto [it, fresh] = chains_.try_emplace({face, bold});
  if (!fresh) return it->second ? &*it->second : nullptr;
  auto keys = chainKeys_.find({face, bold});
  if (keys == chainKeys_.end()) return nullptr;
  FontChain chain;
  for (const std::string& key : keys->second) {
    const Font* f = font(key);
    if (f) {
      chain.fonts.push_back(f);
    } else if (chain.fonts.empty()) {
      return nullptr;  // the face's own file is broken
    }
  }
  // A broken digits face leaves the digits to the chain.
  if (auto digits = digitKeys_.find({face, bold}); digits != digitKeys_.end())
    chain.digits = font(digits->second);
  it->second = std::move(chain);
  return &*it->second;
}

const Font* FontSet::font(const std::string& key) {
  if (auto twin = twins_.find(key); twin != twins_.end()) return font(twin->second);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    Status s = ok();
    if (auto packed = packFiles_.find(key); packed != packFiles_.end()) {
      std::string file = key.substr(key.rfind('/') + 1);
      if (sameAsFolders(file, packed->second)) {
        twins_.emplace(key, file);
        return font(file);
      }
      s = load(key, key, packed->second);
    } else {
      std::string path = "fonts/" + key;
      // The folder's own limit on a file's size holds.
      Result<SharedBytes> mapped = folder_->map(path, SIZE_MAX);
      s = mapped ? load(key, path, std::move(*mapped)) : Status(mapped.error());
    }
    if (!s) {
      std::cerr << s.error().describe() << "\n";
      fonts_.emplace(key, nullptr);
    }
    it = fonts_.find(key);
  }
  return it->second.get();
}

// The textbook's pack carries the folder's own fonts among its files: one face for both keeps
// their pages resident once.
bool FontSet::sameAsFolders(const std::string& file, const SharedBytes& bytes) const {
  if (!folderFiles_.count(file)) return false;
  Result<SharedBytes> folders = folder_->map("fonts/" + file, SIZE_MAX);
  if (!folders || folders->size() != bytes.size()) return false;
  bool same = folders->view() == bytes.view();
  bytes.letGo(bytes.view());  // read whole by the comparison; a face reads back what it needs
  return same;
}

Status FontSet::check(const std::string& path, const SharedBytes& bytes) {
  Result<FtFace> face = openFace(layoutLibrary_.get(), bytes.view(), path);
  if (!face) return face.error();
  if (FT_Set_Char_Size(face->get(), 0, Font::kLayoutEm * 64, 72, 72))
    return Error{path, 0, "cannot be scaled"};
  face->reset();
  bytes.letGo(bytes.view());  // what the check read, until a face draws with the file
  return ok();
}

Status FontSet::load(const std::string& key, const std::string& path, SharedBytes bytes) {
  auto font = std::make_unique<Font>();
  font->file = key.substr(key.rfind('/') + 1);
  font->bytes = std::move(bytes);

  Result<FtFace> layout = openFace(layoutLibrary_.get(), font->bytes.view(), path);
  if (!layout) return layout.error();
  font->layoutFace = std::move(*layout);
  if (FT_Set_Char_Size(font->layoutFace.get(), 0, Font::kLayoutEm * 64, 72, 72))
    return Error{path, 0, "cannot be scaled"};
  font->layoutFont.reset(hb_ft_font_create_referenced(font->layoutFace.get()));
  hb_ft_font_set_load_flags(font->layoutFont.get(), FT_LOAD_NO_HINTING);

  Result<FtFace> drawing = openFace(drawingLibrary_.get(), font->bytes.view(), path);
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

  fonts_[key] = std::move(font);
  return ok();
}

}  // namespace stage
