/*
 * Reads typed values from XML attributes, reports errors with file and line, and checks raw text
 * for faults that pugixml would pass. The constructor indexes the line starts, which lineAt
 * searches to turn an offset into a line number. The attribute readers share one pattern: an
 * absent attribute gives the fallback or leaves the field alone, and a present but malformed one
 * is an error. StrictScan walks the text from one markup item to the next, tracking depth and
 * whether a root has been seen.
 */
#include "stage/movie/xml_source.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "stage/core/whole_number.h"
#include "stage/movie/limits.h"

namespace stage {

XmlSource::XmlSource(std::string f, std::string t) : file(std::move(f)), text(std::move(t)) {
  lineStarts.push_back(0);
  // Reads the member and not `t`, which has been moved from. Each newline starts a line at the
  // next offset, so `a\nb` gives starts 0 and 2.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') lineStarts.push_back(i + 1);
}

int XmlSource::lineAt(size_t offset) const {
  auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
  return static_cast<int>(it - lineStarts.begin());
}

bool isValidName(const std::string& s) {
  if (s.empty()) return false;
  // Taking the character as unsigned matters: isalnum is undefined for the negative values a plain
  // char can have.
  return std::all_of(s.begin(), s.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

Status XmlSource::onlyAttributes(const pugi::xml_node& n,
                                 const std::set<std::string>& allowed) const {
  for (pugi::xml_attribute a : n.attributes()) {
    if (!allowed.count(a.name()))
      return error(n, std::string("<") + n.name() + "> has no attribute \"" + a.name() + "\"");
  }
  return ok();
}

// The fallback is returned as given, without the range check. An attribute that is present but
// empty does not count as absent and fails as not a number.
Result<double> XmlSource::number(const pugi::xml_node& n, const char* attr, bool required,
                                 double fallback) const {
  pugi::xml_attribute a = n.attribute(attr);
  if (!a) {
    if (required) return error(n, std::string("attribute ") + attr + " is missing");
    return fallback;
  }
  const char* s = a.value();
  char* end = nullptr;
  double v = std::strtod(s, &end);
  // Refuses text with no number, text left over as in `12px`, and values that are not finite, such
  // as `nan` or `1e999`, which overflows.
  if (end == s || *end != '\0' || !std::isfinite(v))
    return error(n, std::string("attribute ") + attr + " must be a number, not \"" + s + "\"");
  // Beyond this no drawing makes sense, and every later conversion to pixels stays defined.
  if (std::fabs(v) > limits::kMagnitude)
    return error(n, std::string("attribute ") + attr + " is out of range: \"" + s + "\"");
  return v;
}

Result<int> XmlSource::whole(const pugi::xml_node& n, const char* attr, bool required, int fallback,
                             int low, int high) const {
  auto v = number(n, attr, required, fallback);
  if (!v) return v.error();
  // A fallback passes through this check too, so it must lie within low and high or an absent
  // attribute becomes an error. The check also has to precede the cast, which is undefined for
  // values an int cannot hold.
  if (!isWholeNumberIn(*v, low, high))
    return error(n, std::string(attr) + " must be a whole number from " + std::to_string(low) +
                        " to " + std::to_string(high));
  return static_cast<int>(*v);
}

// Just the two lowercase words count; `True`, `1` and an empty value are errors.
Result<bool> XmlSource::boolean(const pugi::xml_node& n, const char* attr, bool fallback) const {
  pugi::xml_attribute a = n.attribute(attr);
  if (!a) return fallback;
  std::string v = a.value();
  if (v == "true") return true;
  if (v == "false") return false;
  return error(n, std::string("attribute ") + attr + " must be true or false, not \"" + v + "\"");
}

Result<Color> XmlSource::color(const pugi::xml_node& n, const char* attr, Color fallback) const {
  pugi::xml_attribute a = n.attribute(attr);
  // The fallback covers absence alone; an empty value still goes to parseColor.
  if (!a) return fallback;
  auto c = parseColor(a.value());
  if (!c)
    return error(n, std::string("attribute ") + attr + " must be #rrggbb or #rrggbbaa, not \"" +
                        a.value() + "\"");
  return *c;
}

Result<TextAlign> XmlSource::align(const pugi::xml_node& n) const {
  // pugixml gives an empty string for a missing attribute, so absent and empty both read as left.
  std::string v = n.attribute("align").value();
  if (v.empty() || v == "left") return TextAlign::Left;
  if (v == "center") return TextAlign::Center;
  if (v == "right") return TextAlign::Right;
  if (v == "justify") return TextAlign::Justify;
  return error(n, "attribute align must be left, center, right or justify, not \"" + v + "\"");
}

// Absent attributes leave their fields untouched. Fields are written as they are read, so after an
// error the earlier ones in the list already hold new values.
Status XmlSource::optionalNumbers(
    const pugi::xml_node& n,
    std::initializer_list<std::pair<const char*, std::optional<double>*>> fields) const {
  for (auto [attr, field] : fields) {
    if (!n.attribute(attr)) continue;
    auto v = number(n, attr, true);
    if (!v) return v.error();
    *field = *v;
  }
  return ok();
}

Status XmlSource::optionalScale(const pugi::xml_node& n, std::optional<double>& scaleX,
                                std::optional<double>& scaleY) const {
  if (!n.attribute("scale")) return ok();
  auto v = number(n, "scale", true);
  if (!v) return v.error();
  // Overwrites both fields, so a caller that lets scaleX win over scale must read scaleX
  // afterwards: scale 2 and scaleX 3 then end as 3 and 2.
  scaleX = scaleY = *v;
  return ok();
}

// What pugixml lets through but a conforming XML parser refuses. pugixml skips a processing
// instruction or comment up to its first closing mark and drops text outside the root, so a
// cut-off declaration or a stray "--" can swallow elements without a word.
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bytes from 0x80 up are accepted whole, so names with non-ASCII UTF-8 letters pass without being
// decoded.
bool isNameStart(unsigned char c) {
  return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(unsigned char c) {
  return isNameStart(c) || std::isdigit(c) || c == '-' || c == '.';
}

// Refers to the source and its text without copying them, so it must not outlive the XmlSource.
class StrictScan {
 public:
  explicit StrictScan(const XmlSource& src) : src_(src), s_(src.text) {}

  Status run() {
    // A byte order mark is stepped over first, as the declaration must otherwise begin the text.
    size_t pos = s_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (startsDeclaration(pos)) {
      auto end = declaration(pos);
      if (!end) return end.error();
      pos = *end;
    }
    int depth = 0;
    bool rootSeen = false;
    while (pos < s_.size()) {
      size_t lt = s_.find('<', pos);
      if (depth == 0) {
        // At depth 0 just blanks may stand before the next markup. If no `<` is left, lt is npos,
        // the largest value, so text trailing after the root is caught as well.
        size_t stray = s_.find_first_not_of(" \t\r\n", pos);
        if (stray != std::string::npos && stray < lt)
          return fail(stray, "text outside the root element");
      }
      if (lt == std::string::npos) break;
      auto next = markup(lt, depth, rootSeen);
      if (!next) return next.error();
      pos = *next;
    }
    return ok();
  }

 private:
  Error fail(size_t at, const std::string& what) const {
    return Error{src_.file, src_.lineAt(at), "malformed XML: " + what};
  }

  // The character after `<?xml` has to be a blank or `?`, otherwise `<?xml-stylesheet` would be
  // taken for a declaration.
  bool startsDeclaration(size_t at) const {
    return s_.compare(at, 5, "<?xml") == 0 && at + 5 < s_.size() &&
           (isSpace(s_[at + 5]) || s_[at + 5] == '?');
  }

  // The declaration's grammar exactly: version, then optionally encoding and standalone.
  Result<size_t> declaration(size_t at) const {
    size_t p = at + 5;
    struct Pseudo {
      const char* name;
      bool required;
      bool (*valid)(const std::string&);
    };
    static const Pseudo order[] = {
        {"version", true,
         [](const std::string& v) {
           return v.size() >= 3 && v.compare(0, 2, "1.") == 0 &&
                  std::all_of(v.begin() + 2, v.end(),
                              [](unsigned char c) { return std::isdigit(c); });
         }},
        {"encoding", false,
         [](const std::string& v) {
           return !v.empty() && std::isalpha(static_cast<unsigned char>(v[0])) &&
                  std::all_of(v.begin(), v.end(), [](unsigned char c) {
                    return std::isalnum(c) || c == '.' || c == '_' || c == '-';
                  });
         }},
        {"standalone", false, [](const std::string& v) { return v == "yes" || v == "no"; }},
    };
    // p moves past a field only once the whole of it is accepted. A field that is out of order or
    // lacks a blank before it is therefore left unread and fails at the closing `?>` test: with
    // standalone before encoding, encoding is skipped, standalone is read, and the leftover
    // encoding is refused.
    for (const Pseudo& want : order) {
      size_t q = p;
      while (q < s_.size() && isSpace(s_[q])) ++q;
      size_t n = std::strlen(want.name);
      if (q == p || s_.compare(q, n, want.name) != 0) {
        if (want.required) return fail(at, "the XML declaration must give its version first");
        continue;
      }
      q += n;
      while (q < s_.size() && isSpace(s_[q])) ++q;
      if (q >= s_.size() || s_[q] != '=')
        return fail(q, std::string("the XML declaration's ") + want.name + " needs a value");
      ++q;
      while (q < s_.size() && isSpace(s_[q])) ++q;
      char quote = q < s_.size() ? s_[q] : '\0';
      // The value must end with the same kind of quote it began with. At the end of the text quote
      // is zero, and close becomes npos.
      size_t close = quote == '"' || quote == '\'' ? s_.find(quote, q + 1) : std::string::npos;
      if (close == std::string::npos)
        return fail(q, std::string("the XML declaration's ") + want.name + " is not quoted");
      std::string value = s_.substr(q + 1, close - q - 1);
      if (!want.valid(value))
        return fail(q, std::string("the XML declaration's ") + want.name + " \"" +
                           value.substr(0, 40) + "\" is not valid");
      p = close + 1;
    }
    while (p < s_.size() && isSpace(s_[p])) ++p;
    if (s_.compare(p, 2, "?>") != 0) return fail(p, "the XML declaration does not end with ?>");
    return p + 2;
  }

  // Returns the offset just past the item that starts at `at`. Comments and CDATA are tested
  // before the plain `<!`, which they also begin with. Just element tags change depth and
  // rootSeen.
  Result<size_t> markup(size_t at, int& depth, bool& rootSeen) const {
    if (s_.compare(at, 4, "<!--") == 0) {
      size_t end = s_.find("-->", at + 4);
      if (end == std::string::npos) return fail(at, "a comment that never ends");
      // The closing mark itself contains `--`, so a comment is in order when both searches meet at
      // the same place. A comment ending in `--->` is refused, because its first `--` comes one
      // character earlier.
      size_t dashes = s_.find("--", at + 4);
      if (dashes < end) return fail(dashes, "\"--\" inside a comment (a comment cannot nest)");
      return end + 3;
    }
    if (s_.compare(at, 9, "<![CDATA[") == 0) {
      if (depth == 0) return fail(at, "text outside the root element");
      size_t end = s_.find("]]>", at + 9);
      return end == std::string::npos ? Result<size_t>(fail(at, "a CDATA section that never ends"))
                                      : Result<size_t>(end + 3);
    }
    if (s_.compare(at, 2, "<!") == 0) {  // a document type: its internal subset may hold '>'
      size_t bracket = s_.find('[', at), gt = s_.find('>', at);
      // A missing bracket is npos and never less than gt. When a subset opens before the first
      // `>`, that `>` may belong to a declaration inside it, so the search starts again after the
      // `]`.
      if (bracket < gt) {
        size_t close = s_.find(']', bracket);
        gt = close == std::string::npos ? close : s_.find('>', close);
      }
      if (gt == std::string::npos) return fail(at, "an unclosed <!");
      return gt + 1;
    }
    if (s_.compare(at, 2, "<?") == 0) return instruction(at);
    size_t end = tagEnd(at);
    if (end == std::string::npos) return fail(at, "a tag that never closes");
    if (s_[at + 1] == '/') {
      --depth;
    } else {
      if (depth == 0 && rootSeen) return fail(at, "a second element outside the root element");
      rootSeen = true;
      // A tag ending in `/>` opens nothing, so the depth stays as it was.
      if (s_[end - 1] != '/') ++depth;
    }
    return end + 1;
  }

  Result<size_t> instruction(size_t at) const {
    size_t p = at + 2;
    if (p >= s_.size() || !isNameStart(static_cast<unsigned char>(s_[p])))
      return fail(at, "a processing instruction without a target name");
    size_t nameEnd = p;
    while (nameEnd < s_.size() && isNameChar(static_cast<unsigned char>(s_[nameEnd]))) ++nameEnd;
    std::string target = s_.substr(p, nameEnd - p);
    std::string lower = target;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // run() has already consumed a declaration at the start, so this one is misplaced. The
    // comparison ignores case, and `xml-stylesheet` passes because the hyphen belongs to the name.
    if (lower == "xml") return fail(at, "an XML declaration that is not at the start of the file");
    size_t end = s_.find("?>", nameEnd);
    if (end == std::string::npos) return fail(at, "a processing instruction that never ends");
    // `<?a?>` and `<?a b?>` pass, while `<?a=b?>` is refused.
    if (end != nameEnd && !isSpace(s_[nameEnd]))
      return fail(nameEnd,
                  "a processing instruction's target \"" + target + "\" runs into its text");
    return end + 2;
  }

  // The '>' that closes the tag at `at`, past quoted attribute values.
  size_t tagEnd(size_t at) const {
    char quote = '\0';
    for (size_t i = at + 1; i < s_.size(); ++i) {
      char c = s_[i];
      if (quote) {
        if (c == quote) quote = '\0';
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        return i;
      }
    }
    return std::string::npos;
  }

  const XmlSource& src_;
  const std::string& s_;
};

}  // namespace

Status XmlSource::checkStrictlyWellFormed() const {
  // Works on the raw text and not on parsed nodes, which no longer show what was swallowed.
  return StrictScan(*this).run();
}

}  // namespace stage
