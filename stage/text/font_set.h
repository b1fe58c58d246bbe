#pragma once
// The font files of the map, mapped through the application's folder and opened with FreeType,
// and the chain of fonts each face draws with. A file is mapped and opened when a face that draws
// with it is first asked for: most screens need only a few of the map's files, and of a file only
// the tables and glyphs read are resident. A font pack's faces are opened from parts of its
// bytes, which each face shares: checked when the pack is added, opened on first use too, and
// where a file is byte for byte the folder's file of that name, drawn with the folder's face.
#include <cairo.h>
#include <ft2build.h>
#include <hb.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "stage/core/files.h"
#include "stage/core/result.h"
#include "stage/core/shared_bytes.h"
#include "stage/text/font_map.h"
#include "stage/text/font_pack.h"

namespace stage {

struct FtFaceDeleter {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
struct FtLibraryDeleter {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct HbFontDeleter {
  void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};
struct CairoFontFaceDeleter {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using FtFace = std::unique_ptr<FT_FaceRec_, FtFaceDeleter>;

struct Font {
  // Text is laid out at this many pixels to the em whatever its size, so that no size is hinted or
  // rounded differently from another; the layout scales the result.
  static constexpr int kLayoutEm = 1024;

  std::string file;   // name in the application's fonts folder
  SharedBytes bytes;  // FreeType reads the faces from these
  FtFace layoutFace;  // sized at kLayoutEm
  // Shapes with layoutFace; made once, since HarfBuzz reads the font's tables when it is made.
  std::unique_ptr<hb_font_t, HbFontDeleter> layoutFont;
  // Drawing uses a face of its own: cairo sets the size of the faces it draws with.
  std::unique_ptr<cairo_font_face_t, CairoFontFaceDeleter> drawingFace;

  bool has(char32_t c) const { return FT_Get_Char_Index(layoutFace.get(), c) != 0; }
};

// The fonts a face draws with: its own first, then its fallbacks'. `digits`, where the map gives
// one, draws 0-9 in place of them: a face's own digits may be heavier than its letters.
struct FontChain {
  std::vector<const Font*> fonts;
  const Font* digits = nullptr;
};

class FontSet {
 public:
  // Checks that each file of the map is there as fonts/<name> of `folder`; a file missing is an
  // error that names it.
  static Result<std::unique_ptr<FontSet>> open(FontMap map, std::shared_ptr<const Files> folder);
  ~FontSet();

  bool knows(const std::string& face) const { return chainKeys_.count({face, false}) != 0; }
  // Opens the face's files on first use. Nothing if the face is not in the map, or one of its
  // files is not a font (reported once on standard error).
  const FontChain* chain(const std::string& face, bool bold);
  // The chain if chain() was asked for it before, so that nothing is opened: null inside when
  // the face has none.
  std::optional<const FontChain*> chainMade(const std::string& face, bool bold) const;

  // Adds the faces of a pack (`readFontPack`), opened from its bytes, in place of faces of the same
  // name. `key` tells the pack's files apart from the folder's and from other packs'.
  Status addPack(const SharedBytes& pack, const std::string& key);

 private:
  FontSet();
  const Font* font(const std::string& key);
  Status load(const std::string& key, const std::string& path, SharedBytes bytes);
  Status check(const std::string& path, const SharedBytes& bytes);
  bool sameAsFolders(const std::string& file, const SharedBytes& bytes) const;
  void chainFaces(const FontMap& map, const std::string& keyPrefix);

  std::unique_ptr<FT_LibraryRec_, FtLibraryDeleter> layoutLibrary_;
  // Cairo may keep a drawing face past this set; each face keeps the library alive until then.
  std::shared_ptr<FT_LibraryRec_> drawingLibrary_;
  std::shared_ptr<const Files> folder_;
  // Each face's fonts, its own first: a file of the folder by name, a pack's as <key>/<name>.
  std::map<std::pair<std::string, bool>, std::vector<std::string>> chainKeys_;
  std::map<std::pair<std::string, bool>, std::string> digitKeys_;  // the faces that name one
  std::map<std::string, std::unique_ptr<Font>> fonts_;             // null: the file failed to open
  std::map<std::string, SharedBytes> packFiles_;  // by key: the packs' files, checked, opened late
  std::map<std::string, std::string> twins_;      // a pack's file by key: the folder's same file
  std::set<std::string> folderFiles_;
  std::map<std::pair<std::string, bool>, std::optional<FontChain>> chains_;
};

}  // namespace stage
