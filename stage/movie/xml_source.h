#pragma once
// One XML file being read, and the typed attribute values the movie format uses, each failing with
// the file, the line and what is wrong.
#include <pugixml.hpp>

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "stage/core/color.h"
#include "stage/core/result.h"
#include "stage/display/text_block.h"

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

  Status onlyAttributes(const pugi::xml_node& n, const std::set<std::string>& allowed) const;
  Result<double> number(const pugi::xml_node& n, const char* attr, bool required,
                        double fallback = 0) const;
  // A number that must be whole and within [low, high], checked before it is cast.
  Result<int> whole(const pugi::xml_node& n, const char* attr, bool required, int fallback, int low,
                    int high) const;
  Result<bool> boolean(const pugi::xml_node& n, const char* attr, bool fallback) const;
  Result<Color> color(const pugi::xml_node& n, const char* attr, Color fallback) const;
  Result<TextAlign> align(const pugi::xml_node& n) const;
  // Each attribute present sets its field; "scale", when present, sets both scales.
  Status optionalNumbers(
      const pugi::xml_node& n,
      std::initializer_list<std::pair<const char*, std::optional<double>*>> fields) const;
  Status optionalScale(const pugi::xml_node& n, std::optional<double>& scaleX,
                       std::optional<double>& scaleY) const;

 private:
  bool startsWithDeclaration() const;
  Status checkDeclaration(const pugi::xml_node& decl) const;
  Status checkMarkup(const pugi::xml_node& n) const;
};

// Names of symbols, instances and sounds: letters, digits, '_' and '-'.
bool isValidName(const std::string& s);

}  // namespace stage
