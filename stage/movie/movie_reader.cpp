#include "stage/movie/movie_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "stage/display/loader.h"
#include "stage/movie/path_data.h"

namespace stage {

namespace {

// One XML file being read: its name and where its lines start, for messages.
struct Source {
  std::string file;
  std::string text;
  std::vector<size_t> lineStarts;

  int line(const pugi::xml_node& n) const { return lineAt(static_cast<size_t>(n.offset_debug())); }
  int lineAt(size_t offset) const {
    auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    return static_cast<int>(it - lineStarts.begin());
  }
};

std::string folderOf(const std::string& name) {
  size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

bool validName(const std::string& s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-';
  });
}

const std::set<std::string> kPlacedAttrs = {"name",     "frames", "x",      "y",      "scale",
                                            "scaleX",   "scaleY", "rotation", "alpha", "visible"};

class Reader {
 public:
  Reader(const Files& files, const BehaviourRegistry& behaviours)
      : files_(files), behaviours_(behaviours) {}

  Result<std::shared_ptr<const Movie>> run(const std::string& name) {
    movie_.file = name;
    if (auto s = readFile(name, true); !s) return s.error();
    if (auto s = resolve(); !s) return s.error();
    return std::shared_ptr<const Movie>(std::make_shared<Movie>(std::move(movie_)));
  }

 private:
  Error err(const Source& src, const pugi::xml_node& n, std::string msg) const {
    return Error{src.file, src.line(n), std::move(msg)};
  }

  Status readFile(const std::string& name, bool isRoot) {
    if (!includes_.insert(name).second)
      return Error{name, 0, "is included more than once (or includes itself)"};
    auto bytes = files_.read(name);
    if (!bytes) return bytes.error();
    auto src = std::make_shared<Source>();
    src->file = name;
    src->text = std::move(bytes.value());
    src->lineStarts.push_back(0);
    for (size_t i = 0; i < src->text.size(); ++i)
      if (src->text[i] == '\n') src->lineStarts.push_back(i + 1);
    sources_.push_back(src);
    auto doc = std::make_shared<pugi::xml_document>();
    docs_.push_back(doc);
    unsigned opts = (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_wconv_attribute;
    pugi::xml_parse_result parsed = doc->load_buffer(src->text.data(), src->text.size(), opts);
    if (!parsed)
      return Error{name, src->lineAt(static_cast<size_t>(parsed.offset)),
                   std::string("malformed XML: ") + parsed.description()};
    pugi::xml_node top = doc->document_element();
    std::string want = isRoot ? "movie" : "library";
    if (std::string(top.name()) != want)
      return err(*src, top, "the top element must be <" + want + ">, not <" + top.name() + ">");
    if (isRoot) {
      if (auto s = checkAttrs(*src, top, {"width", "height", "fps", "root"}); !s) return s;
      auto w = number(*src, top, "width", true), h = number(*src, top, "height", true),
           f = number(*src, top, "fps", true);
      if (!w) return w.error();
      if (!h) return h.error();
      if (!f) return f.error();
      if (*w <= 0 || *h <= 0) return err(*src, top, "width and height must be positive");
      if (*f < 1 || *f > 120) return err(*src, top, "fps must be from 1 to 120");
      movie_.width = *w, movie_.height = *h, movie_.fps = *f;
      movie_.root = top.attribute("root").value();
      if (movie_.root.empty()) return err(*src, top, "attribute root is missing");
      rootLine_ = src->line(top);
    } else if (auto s = checkAttrs(*src, top, {}); !s) {
      return s;
    }
    for (pugi::xml_node n : top.children()) {
      if (n.type() != pugi::node_element) continue;
      std::string tag = n.name();
      if (tag == "include") {
        if (auto s = checkAttrs(*src, n, {"file"}); !s) return s;
        std::string file = n.attribute("file").value();
        if (!isSafeRelativeName(file))
          return err(*src, n, "include \"" + file + "\" must be a relative name without \"..\"");
        if (auto s = readFile(folderOf(name) + file, false); !s) return s;
      } else if (tag == "sound") {
        if (auto s = checkAttrs(*src, n, {"name", "file"}); !s) return s;
        std::string sn = n.attribute("name").value(), file = n.attribute("file").value();
        if (!validName(sn)) return err(*src, n, "sound needs a name of letters, digits, _ and -");
        if (!isSafeRelativeName(file))
          return err(*src, n, "sound file \"" + file + "\" must be a relative name without \"..\"");
        if (movie_.sounds.count(sn)) return err(*src, n, "sound \"" + sn + "\" is defined twice");
        movie_.sounds[sn] = file;
      } else {
        auto key = readSymbol(*src, n, false);
        if (!key) return key.error();
      }
    }
    return ok();
  }

  Status checkAttrs(const Source& src, const pugi::xml_node& n, const std::set<std::string>& allowed) {
    for (pugi::xml_attribute a : n.attributes()) {
      if (!allowed.count(a.name()))
        return err(src, n, std::string("<") + n.name() + "> has no attribute \"" + a.name() + "\"");
    }
    return ok();
  }

  Result<double> number(const Source& src, const pugi::xml_node& n, const char* attr, bool required,
                        double fallback = 0) {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) {
      if (required) return err(src, n, std::string("attribute ") + attr + " is missing");
      return fallback;
    }
    const char* s = a.value();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s || *end != '\0' || !std::isfinite(v))
      return err(src, n, std::string("attribute ") + attr + " must be a number, not \"" + s + "\"");
    return v;
  }

  Result<bool> boolean(const Source& src, const pugi::xml_node& n, const char* attr, bool fallback) {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) return fallback;
    std::string v = a.value();
    if (v == "true") return true;
    if (v == "false") return false;
    return err(src, n, std::string("attribute ") + attr + " must be true or false, not \"" + v + "\"");
  }

  Result<Color> color(const Source& src, const pugi::xml_node& n, const char* attr, Color fallback) {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) return fallback;
    auto c = parseColor(a.value());
    if (!c)
      return err(src, n, std::string("attribute ") + attr + " must be #rrggbb or #rrggbbaa, not \"" +
                             a.value() + "\"");
    return *c;
  }

  Result<TextAlign> align(const Source& src, const pugi::xml_node& n) {
    std::string v = n.attribute("align").value();
    if (v.empty() || v == "left") return TextAlign::Left;
    if (v == "center") return TextAlign::Center;
    if (v == "right") return TextAlign::Right;
    return err(src, n, "attribute align must be left, center or right, not \"" + v + "\"");
  }

  // A symbol at the top of a file (named) or written in place (anonymous unless it has a name,
  // which is then its instance name).
  Result<std::string> readSymbol(const Source& src, const pugi::xml_node& n, bool inPlace) {
    std::string tag = n.name();
    Symbol sym;
    sym.file = src.file;
    sym.line = src.line(n);
    std::string name = n.attribute("name").value();
    if (!inPlace) {
      if (!validName(name))
        return err(src, n, "<" + tag + "> needs a name of letters, digits, _ and -");
      if (movie_.symbols.count(name)) return err(src, n, "symbol \"" + name + "\" is defined twice");
      sym.name = name;
    }
    std::set<std::string> common = inPlace ? kPlacedAttrs : std::set<std::string>{"name"};
    auto allow = [&](std::initializer_list<const char*> more) {
      std::set<std::string> s = common;
      for (auto* m : more) s.insert(m);
      return s;
    };
    if (tag == "clip") {
      // Written in place, `frames` is the span it stands on, as for every placed child; its own
      // length is then `length`.
      if (auto s = checkAttrs(src, n, allow({inPlace ? "length" : "frames", "class", "extends"})); !s)
        return s.error();
      auto def = readClip(src, n, inPlace ? "length" : "frames");
      if (!def) return def.error();
      sym.def = std::move(def.value());
    } else if (tag == "button") {
      if (auto s = checkAttrs(src, n, allow({})); !s) return s.error();
      auto def = readButton(src, n);
      if (!def) return def.error();
      sym.def = std::move(def.value());
    } else if (tag == "text") {
      if (auto s = checkAttrs(src, n, allow({"width", "height", "font", "size", "bold", "color",
                                              "align", "wrap"}));
          !s)
        return s.error();
      auto def = readText(src, n);
      if (!def) return def.error();
      sym.def = std::move(def.value());
    } else if (tag == "shape") {
      if (auto s = checkAttrs(src, n, allow({})); !s) return s.error();
      auto def = readShape(src, n);
      if (!def) return def.error();
      sym.def = std::move(def.value());
    } else if (tag == "picture") {
      if (auto s = checkAttrs(src, n, allow({"file", "width", "height"})); !s) return s.error();
      auto def = readPicture(src, n);
      if (!def) return def.error();
      sym.def = std::move(def.value());
    } else {
      return err(src, n, "unknown element <" + tag + ">");
    }
    std::string key = inPlace ? "#" + std::to_string(++anonymous_) : name;
    movie_.symbols.emplace(key, std::move(sym));
    return key;
  }

  Result<ClipDef> readClip(const Source& src, const pugi::xml_node& n, const char* lengthAttr) {
    ClipDef def;
    auto frames = number(src, n, lengthAttr, false, 1);
    if (!frames) return frames.error();
    if (*frames < 1 || *frames != static_cast<int>(*frames))
      return err(src, n, std::string(lengthAttr) + " must be a whole number from 1");
    def.frames = static_cast<int>(*frames);
    def.className = n.attribute("class").value();
    def.extends = n.attribute("extends").value();
    for (pugi::xml_node c : n.children()) {
      if (c.type() != pugi::node_element) continue;
      std::string tag = c.name();
      if (tag == "label") {
        if (auto s = checkAttrs(src, c, {"name", "frame"}); !s) return s.error();
        auto f = number(src, c, "frame", true);
        if (!f) return f.error();
        std::string ln = c.attribute("name").value();
        if (ln.empty()) return err(src, c, "a label needs a name");
        for (auto& [existing, _] : def.labels)
          if (existing == ln) return err(src, c, "label \"" + ln + "\" is defined twice");
        if (*f < 1 || *f > def.frames || *f != static_cast<int>(*f))
          return err(src, c, "label frame must be from 1 to " + std::to_string(def.frames));
        def.labels.emplace_back(ln, static_cast<int>(*f));
      } else if (tag == "set") {
        auto o = readOverride(src, c);
        if (!o) return o.error();
        def.overrides.push_back(std::move(o.value()));
      } else {
        auto p = readPlacement(src, c, def.frames, true);
        if (!p) return p.error();
        def.placements.push_back(std::move(p.value()));
      }
    }
    if (!def.extends.empty() && (!def.placements.empty() || !def.labels.empty()))
      return err(src, n, "a clip that extends another may only add <set> overrides");
    return def;
  }

  Result<ButtonDef> readButton(const Source& src, const pugi::xml_node& n) {
    ButtonDef def;
    bool hasUp = false;
    for (pugi::xml_node c : n.children()) {
      if (c.type() != pugi::node_element) continue;
      std::string tag = c.name();
      std::vector<PlacementDef>* into = nullptr;
      if (tag == "up") into = &def.up, hasUp = true;
      if (tag == "over") into = &def.over, def.hasOver = true;
      if (tag == "down") into = &def.down, def.hasDown = true;
      if (tag == "hit") into = &def.hit, def.hasHit = true;
      if (!into) return err(src, c, "a button holds <up>, <over>, <down> and <hit>, not <" + tag + ">");
      if (auto s = checkAttrs(src, c, {}); !s) return s.error();
      for (pugi::xml_node k : c.children()) {
        if (k.type() != pugi::node_element) continue;
        auto p = readPlacement(src, k, 1, false);
        if (!p) return p.error();
        into->push_back(std::move(p.value()));
      }
    }
    if (!hasUp) return err(src, n, "a button needs an <up> drawing");
    if (!def.hasOver) def.over = def.up;
    if (!def.hasDown) def.down = def.up;
    return def;
  }

  Result<TextDef> readText(const Source& src, const pugi::xml_node& n) {
    TextDef def;
    auto w = number(src, n, "width", true);
    if (!w) return w.error();
    auto h = number(src, n, "height", false, 0);
    if (!h) return h.error();
    auto size = number(src, n, "size", false, 12);
    if (!size) return size.error();
    auto bold = boolean(src, n, "bold", false);
    if (!bold) return bold.error();
    auto wrap = boolean(src, n, "wrap", false);
    if (!wrap) return wrap.error();
    auto col = color(src, n, "color", Color{0, 0, 0, 255});
    if (!col) return col.error();
    auto al = align(src, n);
    if (!al) return al.error();
    if (*w <= 0) return err(src, n, "width must be positive");
    if (*size <= 0) return err(src, n, "size must be positive");
    for (pugi::xml_node c : n.children()) {
      if (c.type() == pugi::node_element)
        return err(src, c, "a text block holds only text, not <" + std::string(c.name()) + ">");
    }
    def.text = n.text().get();
    def.width = *w, def.height = *h, def.wrap = *wrap;
    def.style.face = n.attribute("font") ? n.attribute("font").value() : "Arial";
    def.style.size = *size, def.style.bold = *bold, def.style.color = *col, def.style.align = *al;
    return def;
  }

  Result<ShapeDef> readShape(const Source& src, const pugi::xml_node& n) {
    auto data = std::make_shared<ShapeData>();
    for (pugi::xml_node c : n.children()) {
      if (c.type() != pugi::node_element) continue;
      auto path = readFigure(src, c);
      if (!path) return path.error();
      data->bounds = data->bounds.united(path->bounds());
      data->paths.push_back(std::move(path.value()));
    }
    return ShapeDef{data};
  }

  Result<ShapePath> readFigure(const Source& src, const pugi::xml_node& c) {
    std::string tag = c.name();
    ShapePath p;
    std::set<std::string> attrs = {"fill", "stroke", "stroke-width"};
    auto need = [&](std::initializer_list<const char*> names) -> Result<std::vector<double>> {
      std::vector<double> v;
      for (auto* a : names) {
        attrs.insert(a);
        auto x = number(src, c, a, true);
        if (!x) return x.error();
        v.push_back(*x);
      }
      return v;
    };
    auto rectOps = [&](double x, double y, double w, double h, double r) {
      r = std::min({r, w / 2, h / 2});
      if (r <= 0) {
        p.ops = {{PathOp::Move, 0, 0, 0, 0, x, y},         {PathOp::Line, 0, 0, 0, 0, x + w, y},
                 {PathOp::Line, 0, 0, 0, 0, x + w, y + h}, {PathOp::Line, 0, 0, 0, 0, x, y + h},
                 {PathOp::Close}};
        return;
      }
      double k = r * 0.5523;  // the cubic that follows a quarter circle
      p.ops = {{PathOp::Move, 0, 0, 0, 0, x + r, y},
               {PathOp::Line, 0, 0, 0, 0, x + w - r, y},
               {PathOp::Curve, x + w - r + k, y, x + w, y + r - k, x + w, y + r},
               {PathOp::Line, 0, 0, 0, 0, x + w, y + h - r},
               {PathOp::Curve, x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h},
               {PathOp::Line, 0, 0, 0, 0, x + r, y + h},
               {PathOp::Curve, x + r - k, y + h, x, y + h - r + k, x, y + h - r},
               {PathOp::Line, 0, 0, 0, 0, x, y + r},
               {PathOp::Curve, x, y + r - k, x + r - k, y, x + r, y},
               {PathOp::Close}};
    };
    auto ellipseOps = [&](double cx, double cy, double rx, double ry) {
      double kx = rx * 0.5523, ky = ry * 0.5523;
      p.ops = {{PathOp::Move, 0, 0, 0, 0, cx + rx, cy},
               {PathOp::Curve, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry},
               {PathOp::Curve, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy},
               {PathOp::Curve, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry},
               {PathOp::Curve, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy},
               {PathOp::Close}};
    };
    bool open = false;
    if (tag == "rect") {
      auto v = need({"x", "y", "w", "h"});
      if (!v) return v.error();
      attrs.insert("r");
      auto r = number(src, c, "r", false, 0);
      if (!r) return r.error();
      rectOps((*v)[0], (*v)[1], (*v)[2], (*v)[3], *r);
    } else if (tag == "circle") {
      auto v = need({"cx", "cy", "r"});
      if (!v) return v.error();
      ellipseOps((*v)[0], (*v)[1], (*v)[2], (*v)[2]);
    } else if (tag == "ellipse") {
      auto v = need({"cx", "cy", "rx", "ry"});
      if (!v) return v.error();
      ellipseOps((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
    } else if (tag == "line") {
      auto v = need({"x1", "y1", "x2", "y2"});
      if (!v) return v.error();
      p.ops = {{PathOp::Move, 0, 0, 0, 0, (*v)[0], (*v)[1]}, {PathOp::Line, 0, 0, 0, 0, (*v)[2], (*v)[3]}};
      open = true;
    } else if (tag == "polygon") {
      attrs.insert("points");
      std::string pts = c.attribute("points").value();
      for (char& ch : pts)
        if (ch == ',') ch = ' ';
      auto ops = parsePathData("M " + pts + " Z");
      if (!ops || ops->size() < 4) return err(src, c, "points must hold at least three x,y pairs");
      p.ops = std::move(ops.value());
    } else if (tag == "path") {
      attrs.insert("d");
      auto ops = parsePathData(c.attribute("d").value());
      if (!ops) return err(src, c, ops.error().message);
      p.ops = std::move(ops.value());
    } else {
      return err(src, c, "a shape holds rect, circle, ellipse, line, polygon and path, not <" + tag + ">");
    }
    if (auto s = checkAttrs(src, c, attrs); !s) return s.error();
    std::string fill = c.attribute("fill").value();
    if (fill.empty()) {
      if (!open) p.fill = Color{0, 0, 0, 255};
    } else if (fill.rfind("linear(", 0) == 0 && fill.back() == ')') {
      auto g = readGradient(fill.substr(7, fill.size() - 8));
      if (!g) return err(src, c, "fill " + fill + " must be linear(x1 y1 x2 y2 #from #to)");
      p.gradient = *g;
    } else if (fill != "none") {
      auto col = parseColor(fill);
      if (!col) return err(src, c, "fill must be a colour, none or linear(...), not \"" + fill + "\"");
      p.fill = *col;
    }
    std::string stroke = c.attribute("stroke").value();
    if (!stroke.empty() && stroke != "none") {
      auto col = parseColor(stroke);
      if (!col) return err(src, c, "stroke must be a colour or none, not \"" + stroke + "\"");
      p.stroke = *col;
    }
    auto sw = number(src, c, "stroke-width", false, 1);
    if (!sw) return sw.error();
    p.strokeWidth = *sw;
    if (open && !p.stroke) p.stroke = Color{0, 0, 0, 255};
    return p;
  }

  static std::optional<Gradient> readGradient(const std::string& body) {
    Gradient g;
    char a[16] = {}, b[16] = {};
    if (std::sscanf(body.c_str(), "%lf %lf %lf %lf %15s %15s", &g.x1, &g.y1, &g.x2, &g.y2, a, b) != 6)
      return std::nullopt;
    auto ca = parseColor(a), cb = parseColor(b);
    if (!ca || !cb) return std::nullopt;
    g.from = *ca, g.to = *cb;
    return g;
  }

  Result<PictureDef> readPicture(const Source& src, const pugi::xml_node& n) {
    auto w = number(src, n, "width", true), h = number(src, n, "height", true);
    if (!w) return w.error();
    if (!h) return h.error();
    std::string file = n.attribute("file").value();
    if (!isSafeRelativeName(file))
      return err(src, n, "picture file \"" + file + "\" must be a relative name without \"..\"");
    auto bytes = files_.read(file);
    if (!bytes) return err(src, n, "picture " + bytes.error().describe());
    auto png = std::make_shared<std::vector<unsigned char>>(bytes->begin(), bytes->end());
    return PictureDef{png, *w, *h};
  }

  Result<PlacementDef> readPlacement(const Source& src, const pugi::xml_node& n, int parentFrames,
                                     bool allowFrames) {
    PlacementDef p;
    p.line = src.line(n);
    std::string tag = n.name();
    if (tag == "place") {
      std::set<std::string> attrs = kPlacedAttrs;
      attrs.insert("symbol");
      if (auto s = checkAttrs(src, n, attrs); !s) return s.error();
      p.symbol = n.attribute("symbol").value();
      if (p.symbol.empty()) return err(src, n, "<place> needs a symbol");
      for (pugi::xml_node c : n.children()) {
        if (c.type() != pugi::node_element) continue;
        std::string ct = c.name();
        if (ct == "key") {
          auto k = readKey(src, c);
          if (!k) return k.error();
          p.keys.push_back(*k);
        } else if (ct == "set") {
          auto o = readOverride(src, c);
          if (!o) return o.error();
          p.overrides.push_back(std::move(o.value()));
        } else {
          return err(src, c, "<place> holds <key> and <set>, not <" + ct + ">");
        }
      }
    } else {
      auto key = readSymbol(src, n, true);
      if (!key) return key.error();
      p.symbol = key.value();
    }
    p.name = n.attribute("name").value();
    if (!p.name.empty() && !validName(p.name))
      return err(src, n, "instance name \"" + p.name + "\" must be letters, digits, _ and -");
    std::string frames = n.attribute("frames").value();
    if (!frames.empty()) {
      if (!allowFrames) return err(src, n, "a button's drawing takes no frames");
      int a = 0, b = 0;
      char tail = 0;
      int got = std::sscanf(frames.c_str(), "%d-%d%c", &a, &b, &tail);
      if (got == 1) b = a;
      if ((got != 1 && got != 2) || a < 1 || b < a || b > parentFrames)
        return err(src, n, "frames \"" + frames + "\" must be N or N-M within 1-" +
                               std::to_string(parentFrames));
      p.first = a, p.last = b;
    } else {
      p.first = 1, p.last = parentFrames;
    }
    for (auto [attr, field] : {std::pair{"x", &p.x}, {"y", &p.y}, {"scaleX", &p.scaleX},
                               {"scaleY", &p.scaleY}, {"rotation", &p.rotation}, {"alpha", &p.alpha}}) {
      auto v = number(src, n, attr, false, *field);
      if (!v) return v.error();
      *field = *v;
    }
    if (n.attribute("scale")) {
      auto v = number(src, n, "scale", true);
      if (!v) return v.error();
      p.scaleX = p.scaleY = *v;
    }
    auto vis = boolean(src, n, "visible", true);
    if (!vis) return vis.error();
    p.visible = *vis;
    std::sort(p.keys.begin(), p.keys.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    for (auto& k : p.keys) {
      if (k.frame < p.first || k.frame > p.last)
        return err(src, n, "key frame " + std::to_string(k.frame) + " lies outside frames " +
                               std::to_string(p.first) + "-" + std::to_string(p.last));
    }
    return p;
  }

  Result<Keyframe> readKey(const Source& src, const pugi::xml_node& n) {
    if (auto s = checkAttrs(src, n, {"frame", "x", "y", "scale", "scaleX", "scaleY", "rotation",
                                     "alpha", "ease"});
        !s)
      return s.error();
    Keyframe k;
    auto f = number(src, n, "frame", true);
    if (!f) return f.error();
    k.frame = static_cast<int>(*f);
    for (auto [attr, field] : {std::pair{"x", &k.x}, {"y", &k.y}, {"scaleX", &k.scaleX},
                               {"scaleY", &k.scaleY}, {"rotation", &k.rotation}, {"alpha", &k.alpha}}) {
      if (!n.attribute(attr)) continue;
      auto v = number(src, n, attr, true);
      if (!v) return v.error();
      *field = *v;
    }
    if (n.attribute("scale")) {
      auto v = number(src, n, "scale", true);
      if (!v) return v.error();
      k.scaleX = k.scaleY = *v;
    }
    k.ease = n.attribute("ease").value();
    if (!k.ease.empty() && k.ease != "in" && k.ease != "out" && k.ease != "inout")
      return err(src, n, "ease must be in, out or inout, not \"" + k.ease + "\"");
    return k;
  }

  Result<Override> readOverride(const Source& src, const pugi::xml_node& n) {
    if (auto s = checkAttrs(src, n, {"target", "text", "x", "y", "scale", "scaleX", "scaleY",
                                     "rotation", "alpha", "visible", "width", "align", "font",
                                     "size", "bold", "color"});
        !s)
      return s.error();
    Override o;
    o.file = src.file;
    o.line = src.line(n);
    o.target = n.attribute("target").value();
    if (o.target.empty()) return err(src, n, "<set> needs a target");
    if (n.attribute("text")) o.text = n.attribute("text").value();
    if (n.attribute("font")) o.font = n.attribute("font").value();
    for (auto [attr, field] : {std::pair{"x", &o.x}, {"y", &o.y}, {"scaleX", &o.scaleX},
                               {"scaleY", &o.scaleY}, {"rotation", &o.rotation}, {"alpha", &o.alpha},
                               {"width", &o.width}, {"size", &o.size}}) {
      if (!n.attribute(attr)) continue;
      auto v = number(src, n, attr, true);
      if (!v) return v.error();
      *field = *v;
    }
    if (n.attribute("scale")) {
      auto v = number(src, n, "scale", true);
      if (!v) return v.error();
      o.scaleX = o.scaleY = *v;
    }
    if (n.attribute("visible")) {
      auto v = boolean(src, n, "visible", true);
      if (!v) return v.error();
      o.visible = *v;
    }
    if (n.attribute("bold")) {
      auto v = boolean(src, n, "bold", false);
      if (!v) return v.error();
      o.bold = *v;
    }
    if (n.attribute("color")) {
      auto v = color(src, n, "color", {});
      if (!v) return v.error();
      o.color = *v;
    }
    if (n.attribute("align")) {
      auto v = align(src, n);
      if (!v) return v.error();
      o.align = *v;
    }
    return o;
  }

  // Checks what needs the whole library: references, bases, cycles, classes, override targets.
  Status resolve() {
    auto rootIt = movie_.symbols.find(movie_.root);
    if (rootIt == movie_.symbols.end())
      return Error{movie_.file, rootLine_, "root symbol \"" + movie_.root + "\" does not exist"};
    if (!std::holds_alternative<ClipDef>(rootIt->second.def))
      return Error{movie_.file, rootLine_, "root symbol \"" + movie_.root + "\" is not a clip"};
    for (auto& [key, sym] : movie_.symbols) {
      if (auto s = resolveBase(sym, 0); !s) return s;
    }
    for (auto& [key, sym] : movie_.symbols) {
      if (auto s = checkReferences(sym); !s) return s;
    }
    std::map<std::string, int> state;
    for (auto& [key, sym] : movie_.symbols) {
      if (auto s = checkCycles(key, state); !s) return s;
    }
    for (auto& [key, sym] : movie_.symbols) {
      if (auto* clip = std::get_if<ClipDef>(&sym.def)) {
        for (auto& o : clip->overrides)
          if (auto s = checkTarget(key, o); !s) return s;
        for (auto& p : clip->placements)
          for (auto& o : p.overrides)
            if (auto s = checkTarget(p.symbol, o); !s) return s;
      }
    }
    return ok();
  }

  Status resolveBase(Symbol& sym, int depth) {
    auto* clip = std::get_if<ClipDef>(&sym.def);
    if (!clip || clip->extends.empty()) return ok();
    if (depth > 32) return Error{sym.file, sym.line, "extends goes round in a circle"};
    auto it = movie_.symbols.find(clip->extends);
    if (it == movie_.symbols.end())
      return Error{sym.file, sym.line, "extends \"" + clip->extends + "\", which does not exist"};
    auto* base = std::get_if<ClipDef>(&it->second.def);
    if (!base) return Error{sym.file, sym.line, "extends \"" + clip->extends + "\", which is not a clip"};
    if (auto s = resolveBase(it->second, depth + 1); !s) return s;
    ClipDef merged = *base;
    merged.extends.clear();
    merged.overrides.insert(merged.overrides.end(), clip->overrides.begin(), clip->overrides.end());
    if (!clip->className.empty()) merged.className = clip->className;
    sym.def = std::move(merged);
    return ok();
  }

  template <class F>
  static void eachPlacement(Symbol& sym, F&& f) {
    if (auto* c = std::get_if<ClipDef>(&sym.def)) {
      for (auto& p : c->placements) f(p);
    } else if (auto* b = std::get_if<ButtonDef>(&sym.def)) {
      for (auto* list : {&b->up, &b->over, &b->down, &b->hit})
        for (auto& p : *list) f(p);
    }
  }

  Status checkReferences(Symbol& sym) {
    Status result = ok();
    if (auto* c = std::get_if<ClipDef>(&sym.def)) {
      if (!c->className.empty() && !behaviours_.has(c->className))
        return Error{sym.file, sym.line, "behaviour class \"" + c->className + "\" is not known"};
    }
    eachPlacement(sym, [&](PlacementDef& p) {
      if (result && !movie_.symbols.count(p.symbol))
        result = Error{sym.file, p.line, "symbol \"" + p.symbol + "\" does not exist"};
    });
    return result;
  }

  Status checkCycles(const std::string& key, std::map<std::string, int>& state) {
    int& st = state[key];
    if (st == 2) return ok();
    Symbol& sym = movie_.symbols.at(key);
    if (st == 1) return Error{sym.file, sym.line, "symbol \"" + sym.name + "\" contains itself"};
    st = 1;
    Status result = ok();
    eachPlacement(sym, [&](PlacementDef& p) {
      if (result) result = checkCycles(p.symbol, state);
    });
    state[key] = 2;
    return result;
  }

  // The target must be an instance on frame 1 of the symbol, found through named placements and
  // through anonymous clips written in place.
  Status checkTarget(const std::string& symbolKey, const Override& o) {
    if (o.target == ".") return ok();
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= o.target.size()) {
      size_t end = o.target.find('/', start);
      if (end == std::string::npos) end = o.target.size();
      parts.push_back(o.target.substr(start, end - start));
      start = end + 1;
    }
    std::string current = symbolKey;
    for (auto& part : parts) {
      auto found = findOnFirstFrame(current, part, 0);
      if (!found)
        return Error{o.file, o.line, "target \"" + o.target + "\" names no instance on the first frame"};
      current = *found;
    }
    return ok();
  }

  std::optional<std::string> findOnFirstFrame(const std::string& key, const std::string& name,
                                               int depth) {
    if (depth > 16) return std::nullopt;
    Symbol& sym = movie_.symbols.at(key);
    std::optional<std::string> found;
    auto visit = [&](PlacementDef& p) {
      if (found || p.first != 1) return;
      if (p.name == name) {
        found = p.symbol;
      } else if (p.name.empty()) {
        found = findOnFirstFrame(p.symbol, name, depth + 1);
      }
    };
    eachPlacement(sym, visit);
    return found;
  }

  const Files& files_;
  const BehaviourRegistry& behaviours_;
  Movie movie_;
  int anonymous_ = 0;
  int rootLine_ = 0;
  std::set<std::string> includes_;
  std::vector<std::shared_ptr<Source>> sources_;
  std::vector<std::shared_ptr<pugi::xml_document>> docs_;
};

}  // namespace

Result<std::shared_ptr<const Movie>> readMovie(const Files& files, const std::string& relativeName,
                                               const BehaviourRegistry& behaviours) {
  return Reader(files, behaviours).run(relativeName);
}

}  // namespace stage
