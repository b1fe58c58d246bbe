/*
 * Parses a text with pugixml, then walks the resulting tree to refuse what pugixml accepts but XML
 * forbids. parse() runs first over the top-level nodes, checking the declaration, the single root
 * and stray text, and then hands the whole tree to checkMarkup() for comments and instructions. A
 * failure comes back as an Error with a line number, found by looking a byte offset up in the
 * table of line starts built by the constructor. That table belongs to the text as it was given,
 * so the text must not change afterwards.
 */
#include "stage/core/xml_source.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace stage {

XmlSource::XmlSource(std::string f, std::string t) : file(std::move(f)), text(std::move(t)) {
  lineStarts.push_back(0);
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') lineStarts.push_back(i + 1);
}

int XmlSource::lineAt(size_t offset) const {
  auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
  return static_cast<int>(it - lineStarts.begin());
}

// pugixml keeps the declaration, instructions, comments and what stands outside the root as nodes
// when asked; these checks refuse there what a conforming parser refuses and pugixml lets through:
// a malformed declaration, a comment holding "--" (a nested comment that would swallow elements),
// text or a second element outside the root.
namespace {

// Dropping parse_wconv_attribute keeps tabs and newlines inside attribute values as written.
// parse_fragment makes pugixml accept top-level text and a missing root, so parse() has to check
// for both itself.
constexpr unsigned kParseOptions =
    ((pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_wconv_attribute) |
    pugi::parse_declaration | pugi::parse_pi | pugi::parse_comments | pugi::parse_doctype |
    pugi::parse_fragment;

// "1." and at least one digit: "1.0" and "1.10" pass, "1." and "2.0" do not.
bool isVersion(const std::string& v) {
  return v.size() >= 3 && v.compare(0, 2, "1.") == 0 &&
         std::all_of(v.begin() + 2, v.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A letter first, then letters, digits, dots, underscores or hyphens: "UTF-8" passes, "8859-1"
// does not.
bool isEncoding(const std::string& v) {
  return !v.empty() && std::isalpha(static_cast<unsigned char>(v[0])) &&
         std::all_of(v.begin(), v.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '.' || c == '_' || c == '-';
         });
}

bool isStandalone(const std::string& v) {
  return v == "yes" || v == "no";
}

// An empty string counts as blank. Only XML's own four white space characters do, so a no-break
// space is text.
bool isBlank(const char* s) {
  return std::all_of(s, s + std::strlen(s),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

}  // namespace

Status XmlSource::checkDeclaration(const pugi::xml_node& decl) const {
  struct Pseudo {
    const char* name;
    bool required;
    bool (*valid)(const std::string&);
  };
  // The order of the rows is the order the attributes must have. One pass moves through rows and
  // attributes together, and an optional row that does not match leaves the attribute for the next
  // row. With version then standalone, the encoding row is passed over and standalone still
  // matches; with encoding after standalone, encoding is left over and refused below.
  static const Pseudo order[] = {{"version", true, isVersion},
                                 {"encoding", false, isEncoding},
                                 {"standalone", false, isStandalone}};
  pugi::xml_attribute a = decl.first_attribute();
  for (const Pseudo& want : order) {
    if (!a || std::strcmp(a.name(), want.name) != 0) {
      if (want.required) return malformed(decl, "the XML declaration must give its version first");
      continue;
    }
    std::string value = a.value();
    if (!want.valid(value))
      return malformed(decl, std::string("the XML declaration's ") + want.name + " \"" +
                                 value.substr(0, 40) + "\" is not valid");
    a = a.next_attribute();
  }
  if (a) return malformed(decl, std::string("the XML declaration has no \"") + a.name() + "\"");
  return ok();
}

// Goes down through elements and stops at the first fault in document order. Called on the
// document, it also sees comments outside the root.
Status XmlSource::checkMarkup(const pugi::xml_node& n) const {
  for (pugi::xml_node c : n.children()) {
    if (c.type() == pugi::node_comment) {
      std::string body = c.value();
      size_t dashes = body.find("--");
      // A body ending in one hyphen was written with "--->", where that hyphen and the closing
      // mark make the forbidden pair.
      if (dashes == std::string::npos && !body.empty() && body.back() == '-')
        dashes = body.size() - 1;
      if (dashes != std::string::npos)
        return Error{file, lineAt(static_cast<size_t>(c.offset_debug()) + dashes),
                     "malformed XML: \"--\" inside a comment (a comment cannot nest)"};
    } else if (c.type() == pugi::node_pi) {
      std::string target = c.name();
      for (char& ch : target) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (target == "xml")
        return malformed(c, "an XML declaration that is not at the start of the file");
    } else if (c.type() == pugi::node_element) {
      if (auto s = checkMarkup(c); !s) return s;
    }
  }
  return ok();
}

bool XmlSource::startsWithDeclaration() const {
  // Steps over a UTF-8 byte order mark. The character after "<?xml" is tested too, so that
  // "<?xml-stylesheet" is not taken for a declaration.
  size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  return text.compare(at, 5, "<?xml") == 0 && at + 5 < text.size() &&
         std::strchr(" \t\r\n?", text[at + 5]);
}

Status XmlSource::parse(pugi::xml_document& doc) const {
  // load_buffer parses a copy, so text keeps its bytes for the offset lookups below.
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), kParseOptions);
  if (!parsed) {
    size_t at = static_cast<size_t>(parsed.offset);
    // A construct that never ends is named where it begins, not where the file runs out.
    const char* opening = parsed.status == pugi::status_bad_pi        ? "<?"
                          : parsed.status == pugi::status_bad_comment ? "<!--"
                          : parsed.status == pugi::status_bad_cdata   ? "<![CDATA["
                                                                      : nullptr;
    size_t begin = opening ? text.rfind(opening, at) : std::string::npos;
    std::string what = parsed.description();
    size_t declarationEnd = text.find("?>");
    if (startsWithDeclaration() && (declarationEnd == std::string::npos || at < declarationEnd)) {
      begin = std::string::npos;
      at = 0;
      what = "the XML declaration is cut off or malformed (it reads <?xml version=\"1.0\" ...?>)";
    }
    if (begin != std::string::npos) {
      at = begin;
      if (parsed.status == pugi::status_bad_pi && text.compare(begin, 5, "<?xml") == 0)
        what = "an XML declaration that is not at the start of the file";
    }
    return Error{file, lineAt(at), "malformed XML: " + what};
  }
  bool rootSeen = false;
  bool first = true;
  for (pugi::xml_node c : doc.children()) {
    switch (c.type()) {
      case pugi::node_declaration:
        // Any node clears first, even a comment, so nothing may come before the declaration.
        if (!first) return malformed(c, "an XML declaration that is not at the start of the file");
        if (auto s = checkDeclaration(c); !s) return s;
        break;
      case pugi::node_element:
        if (rootSeen) return malformed(c, "a second element outside the root element");
        rootSeen = true;
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        if (!isBlank(c.value())) {
          size_t at = static_cast<size_t>(c.offset_debug());
          while (at < text.size() && std::strchr(" \t\r\n", text[at])) ++at;
          return Error{file, lineAt(at), "malformed XML: text outside the root element"};
        }
        break;
      default:
        break;
    }
    first = false;
  }
  // An empty text or one holding only comments gets this far, and is reported on its last line.
  if (!rootSeen) return Error{file, lineAt(text.size()), "malformed XML: no root element"};
  return checkMarkup(doc);
}

}  // namespace stage
