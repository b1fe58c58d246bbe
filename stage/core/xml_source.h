#pragma once
// One XML file being read (a movie, the font map, a page list): its strict parse, and errors that
// name the file and the line.
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "stage/core/result.h"

namespace stage {

struct XmlSource {
  std::string file;
  std::string text;
  std::vector<size_t> lineStarts;

  XmlSource(std::string file, std::string text);
  int line(const pugi::xml_node& n) const { return lineAt(static_cast<size_t>(n.offset_debug())); }
  int lineAt(size_t offset) const;
  Error error(const pugi::xml_node& n, std::string message) const {
    return Error{file, line(n), std::move(message)};
  }
  Error malformed(const pugi::xml_node& n, const std::string& what) const {
    return error(n, "malformed XML: " + what);
  }
  // Parses the whole text, refusing also what a conforming XML parser refuses and pugixml alone
  // lets through: a malformed declaration, a comment that swallows markup, text outside the root.
  Status parse(pugi::xml_document& doc) const;

 private:
  bool startsWithDeclaration() const;
  Status checkDeclaration(const pugi::xml_node& decl) const;
  Status checkMarkup(const pugi::xml_node& n) const;
};

}  // namespace stage
