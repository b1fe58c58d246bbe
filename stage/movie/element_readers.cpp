/*
 * Turns single XML elements into the definitions a movie is built from, returning an error at the
 * first thing wrong. The readers of settings, keyframes and overrides run Attributes::check
 * themselves; those of texts and pictures expect attributes that have passed it. Most results are
 * returned by value, but readSetting adds to the caller's map and readPicture to the movie's pixel
 * count, both after their checks have passed.
 */
#include "stage/movie/element_readers.h"

#include "stage/movie/limits.h"

namespace stage {

namespace {

// The 24 bytes are the signature (8), the chunk's length (4), its type (4), the width (4) and the
// height (4), so a string that passes is long enough for pngPixels().
bool isPng(const std::string& b) {
  return b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
         b.compare(12, 4, "IHDR") == 0;
}

// Call after isPng(), since the bytes are read without a length check. Width and height are
// big-endian: 00 00 01 00 is 256, and 256 by 256 gives 65536. Without the cast to unsigned char, a
// byte from 0x80 up could be negative and set all the higher bits.
long long pngPixels(const std::string& b) {
  auto be32 = [&](size_t at) {
    long long v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
  };
  return be32(16) * be32(20);
}

}  // namespace

Status readSetting(const XmlSource& src, const pugi::xml_node& c,
                   std::map<std::string, std::string>& settings) {
  auto a = Attributes::check(src, c, {&schema::kSetting});
  if (!a) return a.error();
  std::string name = a->text("name");
  if (settings.count(name)) return src.error(c, "setting \"" + name + "\" is given twice");
  bool hasText = false;
  // Child elements are refused; comments are passed over and do not count as text.
  for (pugi::xml_node k : c.children()) {
    if (k.type() == pugi::node_element)
      return src.error(k, "a setting holds only text, not <" + std::string(k.name()) + ">");
    hasText = hasText || k.type() == pugi::node_pcdata || k.type() == pugi::node_cdata;
  }
  // Exactly one source is allowed, the attribute or the text, so that neither silently wins over
  // the other.
  if (a->has("value") && hasText)
    return src.error(c, "setting \"" + name + "\" has both a value and text");
  if (!a->has("value") && !hasText) return src.error(c, "setting \"" + name + "\" needs a value");
  settings[name] = a->has("value") ? a->text("value") : c.text().get();
  return ok();
}

Result<TextDef> readText(const XmlSource& src, const pugi::xml_node& n, const Attributes& a) {
  TextDef def;
  def.width = a.number("width"), def.height = a.number("height"), def.wrap = a.boolean("wrap");
  def.style.face = a.text("font");
  def.style.size = a.number("size"), def.style.bold = a.boolean("bold");
  def.style.color = a.color("color");
  // Here and below the choice's index becomes the enumerator, so the schema's choices must stand
  // in the enum's order.
  def.style.align = static_cast<TextAlign>(a.choice("align"));
  def.style.valign = static_cast<TextVAlign>(a.choice("valign"));
  def.style.direction = static_cast<TextDirection>(a.choice("dir"));
  def.style.leading = a.number("leading");
  if (def.style.valign == TextVAlign::Middle && def.height <= 0)
    return src.error(n, "valign=\"middle\" needs the height to centre the text in");
  for (pugi::xml_node c : n.children()) {
    if (c.type() == pugi::node_element)
      return src.error(c, "a text block holds only text, not <" + std::string(c.name()) + ">");
  }
  def.text = n.text().get();
  // The limit is in bytes, not characters; the shift turns it into KB for the message, 2048 giving
  // 2.
  if (def.text.size() > limits::kTextBytes)
    return src.error(n,
                     "the text is longer than " + std::to_string(limits::kTextBytes >> 10) + " KB");
  return def;
}

Result<PictureDef> readPicture(const XmlSource& src, const pugi::xml_node& n, const Attributes& a,
                               const Files& files, Movie& movie) {
  std::string file = a.text("file");
  auto bytes = files.read(file);
  if (!bytes) return src.error(n, "picture " + bytes.error().describe());
  // Checked from the header, before anything decodes it.
  if (!isPng(*bytes)) return src.error(n, "picture file \"" + file + "\" is not a PNG");
  if (pngPixels(*bytes) > limits::kPicturePixels)
    return src.error(n, "picture file \"" + file + "\" has more than " +
                            std::to_string(limits::kPicturePixels) + " pixels");
  // Added once the file has passed its checks, so a refused picture leaves the count alone.
  // FolderMovies::open() compares the total with its threshold for large movies.
  movie.pixels += pngPixels(*bytes);
  auto png = std::make_shared<std::vector<unsigned char>>(bytes->begin(), bytes->end());
  // The size comes from the attributes, not from the PNG's header, and the bytes are kept still
  // encoded.
  return PictureDef{png, a.number("width"), a.number("height")};
}

Result<Keyframe> readKey(const XmlSource& src, const pugi::xml_node& n) {
  auto a = Attributes::check(src, n, {&schema::kKey});
  if (!a) return a.error();
  Keyframe k;
  k.frame = a->whole("frame");
  k.x = a->given("x"), k.y = a->given("y");
  // A given "scale" serves both axes and wins over the single ones: scale="2" sets X and Y to 2,
  // while scaleX="3" alone leaves Y empty.
  k.scaleX = a->given(a->has("scale") ? "scale" : "scaleX");
  k.scaleY = a->given(a->has("scale") ? "scale" : "scaleY");
  k.rotation = a->given("rotation"), k.alpha = a->given("alpha");
  k.ease = static_cast<Ease>(a->choice("ease"));
  return k;
}

// Fields stay empty unless their attribute is given, and applyOverride() leaves the matching
// property alone for an empty one. That is why the has() tests stand here: without them each
// override would also set the tables' fallbacks for visibility, weight, colour and alignment.
Result<Override> readOverride(const XmlSource& src, const pugi::xml_node& n) {
  auto a = Attributes::check(src, n, {&schema::kSet});
  if (!a) return a.error();
  Override o;
  o.file = src.file;
  o.line = src.line(n);
  o.target = a->text("target");
  if (a->has("text")) o.text = a->text("text");
  if (o.text && o.text->size() > limits::kTextBytes)
    return src.error(n,
                     "the text is longer than " + std::to_string(limits::kTextBytes >> 10) + " KB");
  if (a->has("font")) o.font = a->text("font");
  o.x = a->given("x"), o.y = a->given("y");
  o.scaleX = a->given(a->has("scale") ? "scale" : "scaleX");
  o.scaleY = a->given(a->has("scale") ? "scale" : "scaleY");
  o.rotation = a->given("rotation"), o.alpha = a->given("alpha");
  o.width = a->given("width"), o.size = a->given("size");
  if (a->has("visible")) o.visible = a->boolean("visible");
  if (a->has("bold")) o.bold = a->boolean("bold");
  if (a->has("color")) o.color = a->color("color");
  if (a->has("align")) o.align = static_cast<TextAlign>(a->choice("align"));
  return o;
}

}  // namespace stage
