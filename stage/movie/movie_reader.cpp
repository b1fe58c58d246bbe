/*
 * Reads a movie file and the files it includes into one Movie, then has the whole library checked
 * before handing it out as read-only. Files are read depth first at the point of their include,
 * and all of them add to the same symbol and sound tables. Elements written in place become
 * symbols of their own under generated keys, so a placement refers to its symbol by key in either
 * case. Symbols may be used before they are defined, since references are looked up only after the
 * last file is read. The first error stops the reading and is passed up unchanged or with the
 * place of the include.
 */
#include "stage/movie/movie_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <set>
#include <unordered_set>

#include "stage/display/loader.h"
#include "stage/movie/attributes.h"
#include "stage/movie/element_readers.h"
#include "stage/movie/library_check.h"
#include "stage/movie/limits.h"
#include "stage/movie/shape_reader.h"
#include "stage/core/xml_source.h"

namespace stage {

namespace {

// Keeps the slash, so that a relative name can be appended directly: "unit/a.xml" gives "unit/",
// and "a.xml" gives an empty string.
std::string folderOf(const std::string& name) {
  size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// One spelling per file ("unit/./a.xml" is "unit/a.xml"), so that a circle of includes is seen.
std::string normalised(const std::string& name) {
  // Drops "." and empty parts and joins the rest with single slashes. A ".." part is kept as it
  // stands, not folded.
  std::string out;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part != "." && !part.empty()) out += (out.empty() ? "" : "/") + part;
    start = end + 1;
  }
  return out;
}

// "N" or "N-M", digits only, nothing after.
bool parseSpan(const std::string& s, int& first, int& last) {
  // "5-12" sets first to 5 and stops at the dash, then reads 12 up to the end. "5-" fails for want
  // of a second number, and a number too large for int fails by its error code. from_chars takes a
  // minus sign, so "-3" passes here and is turned down by the range test in readPlacement.
  const char* p = s.data();
  const char* end = p + s.size();
  auto a = std::from_chars(p, end, first);
  if (a.ec != std::errc() || a.ptr == p) return false;
  if (a.ptr == end) {
    last = first;
    return true;
  }
  if (*a.ptr != '-') return false;
  auto b = std::from_chars(a.ptr + 1, end, last);
  return b.ec == std::errc() && b.ptr != a.ptr + 1 && b.ptr == end;
}

// Counts how deep elements written in place nest while the reader descends into them.
class DepthGuard {
 public:
  // Counting in the constructor and destructor keeps the depth right on each early return of
  // readSymbol. A symbol at the top of a file is level 1, so level 64 still passes and level 65 is
  // refused.
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool tooDeep() const { return depth_ > limits::kNesting; }

 private:
  int& depth_;
};

// The table of a symbol's own attributes, by its element; nothing for an element that is no symbol.
const schema::Element* symbolTable(const std::string& tag, bool inPlace) {
  // The two tables differ because a clip in place has its span in `frames` and its own length in
  // `length`.
  if (tag == "clip") return inPlace ? &schema::kClipInPlace : &schema::kClip;
  if (tag == "button") return &schema::kButton;
  if (tag == "text") return &schema::kText;
  if (tag == "shape") return &schema::kShape;
  if (tag == "picture") return &schema::kPicture;
  return nullptr;
}

// Good for one movie: run moves the result out, and the lists of files and the counters are not
// reset.
class Reader {
 public:
  Reader(const Files& files, const BehaviourRegistry& behaviours, const limits::MovieLimits& limits)
      : files_(files), behaviours_(behaviours), limits_(limits) {}

  Result<std::shared_ptr<const Movie>> run(const std::string& name) {
    movie_.file = name;
    if (auto s = readFile(name, true, nullptr, {}); !s) return s.error();
    if (auto s = checkLibrary(movie_, behaviours_, rootLine_); !s) return s.error();
    // The object count exists only once checkLibrary has succeeded. That check allows each symbol
    // up to kInstances; this one holds the root to the caller's limit, which may be far lower,
    // such as 5000 for a page.
    if (movie_.objects > limits_.objects)
      return Error{name, rootLine_,
                   "the root makes " + std::to_string(movie_.objects) + " objects, more than the " +
                       std::to_string(limits_.objects) + " this movie may"};
    // Comes after the merging of bases, so a class name inherited through extends is found as
    // well. The whole library is searched, including symbols the root does not use.
    if (!limits_.behaviours) {
      for (auto& [key, sym] : movie_.symbols) {
        auto* clip = std::get_if<ClipDef>(&sym.def);
        if (clip && !clip->className.empty())
          return Error{sym.file, sym.line,
                       "behaviour class \"" + clip->className +
                           "\" in a movie that is drawn, never played (a page)"};
      }
    }
    return std::shared_ptr<const Movie>(std::make_shared<Movie>(std::move(movie_)));
  }

 private:
  // `from` and `at` are the file and the <include> that asked for this one, if any.
  Status readFile(const std::string& name, bool isRoot, const XmlSource* from,
                  const pugi::xml_node& at) {
    // Only the root comes without an asking file. For an include, the errors point at the
    // <include> element and not at the file it names.
    if (from) {
      // Tested before includes_, which also holds the files on the chain, so that a circle is
      // reported as one. If b.xml, included by a.xml, includes a.xml again, the text reads "a.xml
      // -> b.xml -> a.xml".
      if (std::find(chain_.begin(), chain_.end(), name) != chain_.end()) {
        std::string circle;
        for (auto it = std::find(chain_.begin(), chain_.end(), name); it != chain_.end(); ++it)
          circle += *it + " -> ";
        return from->error(at, "include closes a circle: " + circle + name);
      }
      // Catches a file that was already read to its end, perhaps through another branch of
      // includes.
      if (includes_.count(name)) return from->error(at, "\"" + name + "\" is included twice");
      // The chain counts the root too. With 16 files open a further include is still read, which
      // makes 16 levels below the root; with 17 open it is refused.
      if (chain_.size() > static_cast<size_t>(limits::kIncludeDepth))
        return from->error(
            at, "includes nest deeper than " + std::to_string(limits::kIncludeDepth) + " files");
    }
    includes_.insert(name);
    auto bytes = files_.read(name, limits_.fileBytes);
    if (!bytes) {
      if (from) return from->error(at, "include " + bytes.error().describe());
      return bytes.error();
    }
    // The name stays on the chain just while its content is read, nested includes among it. The
    // status is kept in a variable so that the pop happens on failure too.
    chain_.push_back(name);
    Status s = readContent(name, isRoot, std::move(bytes.value()));
    chain_.pop_back();
    return s;
  }

  Status readContent(const std::string& name, bool isRoot, std::string bytes) {
    auto src = std::make_shared<XmlSource>(name, std::move(bytes));
    sources_.push_back(src);
    auto doc = std::make_shared<pugi::xml_document>();
    docs_.push_back(doc);
    if (auto s = src->parse(*doc); !s) return s;
    pugi::xml_node top = doc->document_element();
    // An included file must be a <library>, so one movie cannot include another, and size, speed
    // and root come from the first file alone.
    std::string want = isRoot ? "movie" : "library";
    if (std::string(top.name()) != want)
      return src->error(top, "the top element must be <" + want + ">, not <" + top.name() + ">");
    auto topAttrs = Attributes::check(*src, top, {isRoot ? &schema::kMovie : &schema::kLibrary});
    if (!topAttrs) return topAttrs.error();
    if (isRoot) {
      movie_.width = topAttrs->number("width"), movie_.height = topAttrs->number("height");
      movie_.fps = topAttrs->number("fps");
      movie_.root = topAttrs->text("root");
      rootLine_ = src->line(top);
    }
    for (pugi::xml_node n : top.children()) {
      if (n.type() != pugi::node_element) continue;
      std::string tag = n.name();
      if (tag == "include") {
        auto a = Attributes::check(*src, n, {&schema::kInclude});
        if (!a) return a.error();
        // Relative to the file that holds the include: "b.xml" asked for by "unit/a.xml" becomes
        // "unit/b.xml".
        std::string file = normalised(folderOf(name) + a->text("file"));
        if (auto s = readFile(file, false, src.get(), n); !s) return s;
      } else if (tag == "sound") {
        auto a = Attributes::check(*src, n, {&schema::kSound});
        if (!a) return a.error();
        std::string sn = a->text("name"), file = a->text("file");
        if (movie_.sounds.count(sn)) return src->error(n, "sound \"" + sn + "\" is defined twice");
        // Unlike an include, the name is checked and stored as written, without the folder of the
        // file that defines the sound.
        if (auto s = files_.check(file); !s) return src->error(n, "sound " + s.error().describe());
        movie_.sounds[sn] = file;
      } else {
        const schema::Element* own = symbolTable(tag, false);
        if (!own) return src->error(n, "unknown element <" + tag + ">");
        // The checker gets both tables, the one common to symbols and the element's own.
        auto a = Attributes::check(*src, n, {&schema::kSymbol, own});
        if (!a) return a.error();
        auto key = readSymbol(*src, n, *a, false);
        if (!key) return key.error();
      }
    }
    return ok();
  }

  // A symbol at the top of a file (named) or written in place (anonymous unless it has a name,
  // which is then its instance name); `a` are its attributes, checked by the caller.
  Result<std::string> readSymbol(const XmlSource& src, const pugi::xml_node& n, const Attributes& a,
                                 bool inPlace) {
    std::string tag = n.name();
    DepthGuard depth(depth_);
    if (depth.tooDeep())
      return src.error(n,
                       "elements nest deeper than " + std::to_string(limits::kNesting) + " levels");
    Symbol sym;
    sym.file = src.file;
    sym.line = src.line(n);
    std::string name = a.text("name");
    if (!inPlace) {
      // The name of an element in place is not a library name: it may repeat, and readPlacement
      // takes it as the instance name.
      if (movie_.symbols.count(name))
        return src.error(n, "symbol \"" + name + "\" is defined twice");
      sym.name = name;
    }
    // Each reader returns its own type of definition; this moves it into the variant or passes on
    // its error.
    auto take = [&](auto&& def) -> Status {
      if (!def) return def.error();
      sym.def = std::move(def.value());
      return ok();
    };
    Status read = ok();
    if (tag == "clip") {
      // Written in place, `frames` is the span it stands on, as for every placed child; its own
      // length is then `length`.
      read = take(readClip(src, n, a, inPlace ? "length" : "frames"));
    } else if (tag == "button") {
      read = take(readButton(src, n, a));
    } else if (tag == "text") {
      read = take(readText(src, n, a));
    } else if (tag == "shape") {
      read = take(readShape(src, n));
    } else {
      // The callers look the tag up in symbolTable first, so <picture> is the one left here.
      read = take(readPicture(src, n, a, files_, movie_));
    }
    if (!read) return read.error();
    // The number is given after the children are read, so inner symbols get the lower ones: a clip
    // in place around a single shape makes the shape "#1" and itself "#2".
    std::string key = inPlace ? "#" + std::to_string(++anonymous_) : name;
    movie_.symbols.emplace(key, std::move(sym));
    return key;
  }

  Result<ClipDef> readClip(const XmlSource& src, const pugi::xml_node& n, const Attributes& a,
                           const char* lengthAttr) {
    ClipDef def;
    // Read before the children, since labels and placements are measured against it.
    def.frames = a.whole(lengthAttr);
    std::unordered_set<std::string> labelNames;
    def.className = a.text("class");
    def.extends = a.text("extends");
    for (pugi::xml_node c : n.children()) {
      if (c.type() != pugi::node_element) continue;
      std::string tag = c.name();
      if (tag == "label") {
        auto la = Attributes::check(src, c, {&schema::kLabel});
        if (!la) return la.error();
        std::string ln = la->text("name");
        if (!labelNames.insert(ln).second)
          return src.error(c, "label \"" + ln + "\" is defined twice");
        int f = la->whole("frame");
        if (f > def.frames)
          return src.error(c, "label frame must be from 1 to " + std::to_string(def.frames));
        def.labels.emplace_back(ln, f);
      } else if (tag == "setting") {
        if (auto s = readSetting(src, c, def.settings); !s) return s.error();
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
    // The merge in checkLibrary starts from a copy of the base and would drop placements and
    // labels given here. Class name and settings are carried over, so they pass.
    if (!def.extends.empty() && (!def.placements.empty() || !def.labels.empty()))
      return src.error(n, "a clip that extends another may only add <set> overrides");
    return def;
  }

  // A button has no timeline, so its drawings are read as placements on a single frame.
  Result<ButtonDef> readButton(const XmlSource& src, const pugi::xml_node& n, const Attributes& a) {
    ButtonDef def;
    bool hasUp = false;
    for (pugi::xml_node c : n.children()) {
      if (c.type() != pugi::node_element) continue;
      std::string tag = c.name();
      std::vector<PlacementDef>* into = nullptr;
      // A state given twice adds to the same list, it does not replace it.
      if (tag == "up") into = &def.up, hasUp = true;
      if (tag == "over") into = &def.over, def.hasOver = true;
      if (tag == "down") into = &def.down, def.hasDown = true;
      if (tag == "hit") into = &def.hit, def.hasHit = true;
      if (!into)
        return src.error(c, "a button holds <up>, <over>, <down> and <hit>, not <" + tag + ">");
      if (auto s = Attributes::check(src, c, {&schema::kButtonState}); !s) return s.error();
      for (pugi::xml_node k : c.children()) {
        if (k.type() != pugi::node_element) continue;
        auto p = readPlacement(src, k, 1, false);
        if (!p) return p.error();
        into->push_back(std::move(p.value()));
      }
    }
    if (!hasUp) return src.error(n, "a button needs an <up> drawing");
    def.label = a.text("label");
    // A missing state shows the up drawing. The placements are copied but share their symbols, and
    // the flags stay false, so a borrowed drawing can be told from a given one. The copies count
    // as objects: an up of two shapes alone makes 1 + 3 x 2 = 7. A missing hit stays empty.
    if (!def.hasOver) def.over = def.up;
    if (!def.hasDown) def.down = def.up;
    return def;
  }

  // Reads one child of a clip or of a button state. A <place> names a library symbol, which need
  // not be defined yet; another element is first turned into a symbol, which can lead back here
  // through its own children.
  Result<PlacementDef> readPlacement(const XmlSource& src, const pugi::xml_node& n,
                                     int parentFrames, bool allowFrames) {
    PlacementDef p;
    p.line = src.line(n);
    std::string tag = n.name();
    const schema::Element* own = tag == "place" ? &schema::kPlace : symbolTable(tag, true);
    if (!own) return src.error(n, "unknown element <" + tag + ">");
    auto a = Attributes::check(src, n, {&schema::kPlacement, own});
    if (!a) return a.error();
    if (tag == "place") {
      p.symbol = a->text("symbol");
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
          return src.error(c, "<place> holds <key> and <set>, not <" + ct + ">");
        }
      }
    } else {
      // The attributes are checked once, above, against the placement's table and the symbol's
      // together, because one element carries both.
      auto key = readSymbol(src, n, *a, true);
      if (!key) return key.error();
      p.symbol = key.value();
    }
    p.name = a->text("name");
    if (a->has("frames")) {
      if (!allowFrames) return src.error(n, "a button's drawing takes no frames");
      std::string frames = a->text("frames");
      int first = 0, last = 0;
      // In a parent of 10 frames, "3-10" and "4" pass, while "0-4", "5-3" and "8-11" do not.
      if (!parseSpan(frames, first, last) || first < 1 || last < first || last > parentFrames)
        return src.error(n, "frames \"" + frames + "\" must be N or N-M within 1-" +
                                std::to_string(parentFrames));
      p.first = first, p.last = last;
    } else {
      // The span is written out in full, so a placement from this reader never has a last of 0.
      p.first = 1, p.last = parentFrames;
    }
    p.x = a->number("x"), p.y = a->number("y");
    // `scale` sets both directions and wins over scaleX and scaleY where they are given too.
    p.scaleX = a->number(a->has("scale") ? "scale" : "scaleX");
    p.scaleY = a->number(a->has("scale") ? "scale" : "scaleY");
    p.rotation = a->number("rotation"), p.alpha = a->number("alpha");
    p.visible = a->boolean("visible");
    // Keys may be written in any order in the file; from here on they run by frame.
    std::sort(p.keys.begin(), p.keys.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    for (auto& k : p.keys) {
      // Key frames are counted on the parent's timeline, not from the start of the span: with
      // frames 5-12, key 5 is the first allowed and key 13 is refused.
      if (k.frame < p.first || k.frame > p.last)
        return src.error(n, "key frame " + std::to_string(k.frame) + " lies outside frames " +
                                std::to_string(p.first) + "-" + std::to_string(p.last));
    }
    return p;
  }

  // Held by reference, like the behaviours below, so both must outlive the reader; readMovie uses
  // it within a single call.
  const Files& files_;
  const BehaviourRegistry& behaviours_;
  limits::MovieLimits limits_;
  Movie movie_;
  int anonymous_ = 0;
  int rootLine_ = 0;
  int depth_ = 0;
  // Files whose reading has begun, the root among them. Names are not taken out again, unlike
  // those on the chain.
  std::set<std::string> includes_;
  std::vector<std::string> chain_;  // the files being read, outermost first
  std::vector<std::shared_ptr<XmlSource>> sources_;
  std::vector<std::shared_ptr<pugi::xml_document>> docs_;
};

}  // namespace

// Makes a fresh reader for each call, so nothing carries over from one movie to the next.
Result<std::shared_ptr<const Movie>> readMovie(const Files& files, const std::string& relativeName,
                                               const BehaviourRegistry& behaviours,
                                               const limits::MovieLimits& limits) {
  return Reader(files, behaviours, limits).run(relativeName);
}

}  // namespace stage
