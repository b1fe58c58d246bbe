#pragma once
// Text blocks laid out with FriBidi and HarfBuzz on FreeType faces, in the embedded faces of the
// font map, drawn with Cairo.
#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/core/result.h"
#include "stage/display/text_block.h"
#include "stage/display/text_measurer.h"
#include "stage/text/face_registry.h"

namespace stage {

struct TextCluster {
  size_t byteOffset = 0;  // where the cluster starts in the block's text
  double x = 0;           // left edge in block-local units
  double advance = 0;
  std::string fontFile;  // file name of the face that drew it
};

struct TextLine {
  double top = 0, baseline = 0, height = 0;
  double left = 0, width = 0;         // ink extent after alignment
  std::vector<TextCluster> clusters;  // in visual order, left to right
  bool endsParagraph = false;         // the last line before a line break or the text's end
};

struct Layout;
class FontSet;

// What drawing one block needs, taken where texts are laid out (the main thread): a raster job
// drawing it on another thread asks the engine, and the block, nothing. It keeps the faces its
// layout names, so that a map adopted meanwhile cannot free them under the draw.
struct TextDrawing {
  std::shared_ptr<const Layout> layout;
  std::shared_ptr<const FontSet> faces;
  Color color;
  double size = 0;
};

class TextEngine : public TextMeasurer, public FaceRegistry {
 public:
  // Reads fonts/fontmap.xml in the application's folder and every font file it names; a face or
  // a file missing is an error that names it.
  static Result<std::unique_ptr<TextEngine>> open(const std::string& appDir);
  ~TextEngine() override;
  // Takes the map and faces of an engine opened afresh (the font map edited) in place of its
  // own, so that whatever holds this engine draws with them. Packs are not carried over: the
  // movies that bring one add it again as they are made. Like addPack, it waits for the draw
  // under way on another thread; drawings taken before keep drawing with the old faces.
  void adopt(std::unique_ptr<TextEngine> fresh);

  // Whether the map has the face; a block naming a face it lacks is drawn in the default face.
  bool hasFace(const std::string& face) const;
  Status addPack(const std::string& key, const SharedBytes& bytes) override;
  // Bumped by every pack added and every map adopted: a block drawn before may be drawn with
  // other faces after.
  size_t facesChanged() const override { return facesChanged_; }

  double height(const TextBlock& block) override;
  std::optional<Rect> rangeBounds(const TextBlock& block, size_t begin, size_t end) override;
  std::optional<Rect> inkBounds(const TextBlock& block) override;
  // Valid until the next call to the engine.
  const std::vector<TextLine>& lines(const TextBlock& block);
  // Draws the block's text in block-local units; the caller has set the transform and clip.
  void draw(cairo_t* cr, const TextBlock& block);
  // Lays the block out if need be; on the thread that lays texts out.
  TextDrawing drawingOf(const TextBlock& block);
  // From any thread. Draws take turns: cairo's fonts are not safe to share otherwise.
  void draw(cairo_t* cr, const TextDrawing& drawing);
  bool laidOut(const TextBlock& block) const;

  struct Impl;

 private:
  explicit TextEngine(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  size_t facesChanged_ = 0;
};

}  // namespace stage
