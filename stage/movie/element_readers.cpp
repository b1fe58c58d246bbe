#include "stage/movie/element_readers.h"

#include "stage/display/loader.h"
#include "stage/movie/limits.h"

namespace stage {

namespace {

bool isPng(const std::string& b) {
  return b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
         b.compare(12, 4, "IHDR") == 0;
}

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
  if (auto s = src.onlyAttributes(c, {"name", "value"}); !s) return s.error();
  std::string name = c.attribute("name").value();
  if (!isValidName(name)) return src.error(c, "a setting needs a name of letters, digits, _ and -");
  if (settings.count(name)) return src.error(c, "setting \"" + name + "\" is given twice");
  bool hasText = false;
  for (pugi::xml_node k : c.children()) {
    if (k.type() == pugi::node_element)
      return src.error(k, "a setting holds only text, not <" + std::string(k.name()) + ">");
    hasText = hasText || k.type() == pugi::node_pcdata || k.type() == pugi::node_cdata;
  }
  pugi::xml_attribute value = c.attribute("value");
  if (value && hasText) return src.error(c, "setting \"" + name + "\" has both a value and text");
  if (!value && !hasText) return src.error(c, "setting \"" + name + "\" needs a value");
  settings[name] = value ? value.value() : c.text().get();
  return ok();
}

Result<TextDef> readText(const XmlSource& src, const pugi::xml_node& n) {
  TextDef def;
  auto w = src.number(n, "width", true);
  if (!w) return w.error();
  auto h = src.number(n, "height", false, 0);
  if (!h) return h.error();
  auto size = src.number(n, "size", false, 12);
  if (!size) return size.error();
  auto bold = src.boolean(n, "bold", false);
  if (!bold) return bold.error();
  auto wrap = src.boolean(n, "wrap", false);
  if (!wrap) return wrap.error();
  auto col = src.color(n, "color", Color{0, 0, 0, 255});
  if (!col) return col.error();
  auto al = src.align(n);
  if (!al) return al.error();
  if (*w <= 0) return src.error(n, "width must be positive");
  if (*size <= 0) return src.error(n, "size must be positive");
  std::string valign = n.attribute("valign").value();
  if (!valign.empty() && valign != "top" && valign != "middle")
    return src.error(n, "attribute valign must be top or middle, not \"" + valign + "\"");
  if (valign == "middle" && *h <= 0)
    return src.error(n, "valign=\"middle\" needs the height to centre the text in");
  if (valign == "middle") def.style.valign = TextVAlign::Middle;
  std::string dir = n.attribute("dir").value();
  if (dir == "rtl")
    def.style.direction = TextDirection::Rtl;
  else if (dir == "auto")
    def.style.direction = TextDirection::Auto;
  else if (!dir.empty() && dir != "ltr")
    return src.error(n, "attribute dir must be ltr, rtl or auto, not \"" + dir + "\"");
  for (pugi::xml_node c : n.children()) {
    if (c.type() == pugi::node_element)
      return src.error(c, "a text block holds only text, not <" + std::string(c.name()) + ">");
  }
  def.text = n.text().get();
  if (def.text.size() > limits::kTextBytes)
    return src.error(n,
                     "the text is longer than " + std::to_string(limits::kTextBytes >> 10) + " KB");
  def.width = *w, def.height = *h, def.wrap = *wrap;
  def.style.face = n.attribute("font") ? n.attribute("font").value() : "Arial";
  def.style.size = *size, def.style.bold = *bold, def.style.color = *col, def.style.align = *al;
  return def;
}

Result<PictureDef> readPicture(const XmlSource& src, const pugi::xml_node& n, const Files& files,
                               Movie& movie) {
  auto w = src.number(n, "width", true), h = src.number(n, "height", true);
  if (!w) return w.error();
  if (!h) return h.error();
  std::string file = n.attribute("file").value();
  if (!isSafeRelativeName(file))
    return src.error(n, "picture file \"" + file + "\" must be a relative name without \"..\"");
  auto bytes = files.read(file);
  if (!bytes) return src.error(n, "picture " + bytes.error().describe());
  // Checked from the header, before anything decodes it.
  if (!isPng(*bytes)) return src.error(n, "picture file \"" + file + "\" is not a PNG");
  if (pngPixels(*bytes) > limits::kPicturePixels)
    return src.error(n, "picture file \"" + file + "\" has more than " +
                            std::to_string(limits::kPicturePixels) + " pixels");
  movie.pixels += pngPixels(*bytes);
  auto png = std::make_shared<std::vector<unsigned char>>(bytes->begin(), bytes->end());
  return PictureDef{png, *w, *h};
}

Result<Keyframe> readKey(const XmlSource& src, const pugi::xml_node& n) {
  if (auto s = src.onlyAttributes(
          n, {"frame", "x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha", "ease"});
      !s)
    return s.error();
  Keyframe k;
  auto f = src.whole(n, "frame", true, 0, 1, limits::kFrames);
  if (!f) return f.error();
  k.frame = *f;
  if (auto st = src.optionalNumbers(n, {{"x", &k.x},
                                        {"y", &k.y},
                                        {"scaleX", &k.scaleX},
                                        {"scaleY", &k.scaleY},
                                        {"rotation", &k.rotation},
                                        {"alpha", &k.alpha}});
      !st)
    return st.error();
  if (auto st = src.optionalScale(n, k.scaleX, k.scaleY); !st) return st.error();
  std::string ease = n.attribute("ease").value();
  if (ease == "in") {
    k.ease = Ease::In;
  } else if (ease == "out") {
    k.ease = Ease::Out;
  } else if (ease == "inout") {
    k.ease = Ease::InOut;
  } else if (!ease.empty()) {
    return src.error(n, "ease must be in, out or inout, not \"" + ease + "\"");
  }
  return k;
}

Result<Override> readOverride(const XmlSource& src, const pugi::xml_node& n) {
  if (auto s = src.onlyAttributes(
          n, {"target", "text", "x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha",
              "visible", "width", "align", "font", "size", "bold", "color"});
      !s)
    return s.error();
  Override o;
  o.file = src.file;
  o.line = src.line(n);
  o.target = n.attribute("target").value();
  if (o.target.empty()) return src.error(n, "<set> needs a target");
  if (n.attribute("text")) o.text = n.attribute("text").value();
  if (o.text && o.text->size() > limits::kTextBytes)
    return src.error(n,
                     "the text is longer than " + std::to_string(limits::kTextBytes >> 10) + " KB");
  if (n.attribute("font")) o.font = n.attribute("font").value();
  if (auto st = src.optionalNumbers(n, {{"x", &o.x},
                                        {"y", &o.y},
                                        {"scaleX", &o.scaleX},
                                        {"scaleY", &o.scaleY},
                                        {"rotation", &o.rotation},
                                        {"alpha", &o.alpha},
                                        {"width", &o.width},
                                        {"size", &o.size}});
      !st)
    return st.error();
  if (auto st = src.optionalScale(n, o.scaleX, o.scaleY); !st) return st.error();
  if (n.attribute("visible")) {
    auto v = src.boolean(n, "visible", true);
    if (!v) return v.error();
    o.visible = *v;
  }
  if (n.attribute("bold")) {
    auto v = src.boolean(n, "bold", false);
    if (!v) return v.error();
    o.bold = *v;
  }
  if (n.attribute("color")) {
    auto v = src.color(n, "color", {});
    if (!v) return v.error();
    o.color = *v;
  }
  if (n.attribute("align")) {
    auto v = src.align(n);
    if (!v) return v.error();
    o.align = *v;
  }
  return o;
}

}  // namespace stage
