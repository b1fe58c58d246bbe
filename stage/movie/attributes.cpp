/*
 * Vets an element's attributes against one or two schema tables, then serves typed reads of them.
 * The constructor is private, so callers obtain an Attributes through check(), which stops at the
 * first problem and returns it as an error. Parsed values are not stored: the readers go back
 * through value() to the element's text and parse it again. Where an attribute is absent, value()
 * takes the fallback from rule(). The object keeps pointers to the tables and a handle into the
 * XML document, so both must outlive it.
 */
#include "stage/movie/attributes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "stage/core/files.h"
#include "stage/core/whole_number.h"

namespace stage {

namespace {

using schema::Kind;

// The lambda takes unsigned char because isalnum is undefined for negative values, which a plain
// char can give for bytes above 127.
bool isValidName(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-';
  });
}

// The whole string must be a number: "12px" leaves `end` at "px" and "" leaves it at the start, so
// both give nothing. strtod also accepts "inf" and "nan" and turns 1e999 into infinity; the
// isfinite test refuses those.
std::optional<double> parseNumber(const char* s) {
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (end == s || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The upper bound is inclusive, the lower one is exclusive when aboveLow is set: with low 0, a
// value of 0 is then refused and 0.5 passes. The bounds of a Whole attribute are cast to int, so
// they must fit one.
bool withinRange(const schema::Attribute& a, double v) {
  if (a.aboveLow ? v <= a.low : v < a.low) return false;
  if (v > a.high) return false;
  return a.kind != Kind::Whole ||
         isWholeNumberIn(v, static_cast<int>(a.low), static_cast<int>(a.high));
}

// "N" or "N-M", digits only.
bool isSpan(std::string_view s) {
  // Splits at the first dash, so "3-7" gives "3" and "7". "3-" fails on its empty second part, and
  // "1-2-3" on the dash left in "2-3".
  size_t dash = s.find('-');
  auto digits = [](std::string_view d) {
    return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dash == std::string_view::npos ? digits(s)
                                        : digits(s.substr(0, dash)) && digits(s.substr(dash + 1));
}

bool isPaint(std::string_view v, bool gradients) {
  if (v == "none" || parseColor(v)) return true;
  // Just the outer form of a gradient is checked here, not what stands between the brackets.
  // back() is reached after the prefix has matched, so it is not called on an empty view.
  return gradients && v.substr(0, 7) == "linear(" && v.back() == ')';
}

bool fits(const schema::Attribute& a, std::string_view v) {
  switch (a.kind) {
    case Kind::Text:
      return true;
    case Kind::Name:
      return isValidName(v);
    case Kind::File:
      return isSafeRelativeName(std::string(v));
    case Kind::Number:
    case Kind::Whole: {
      auto n = parseNumber(v.data());  // the attribute's own value, which ends in a nul
      return n && withinRange(a, *n);
    }
    case Kind::Boolean:
      return v == "true" || v == "false";
    case Kind::Color:
      return parseColor(v).has_value();
    case Kind::Paint:
      return isPaint(v, true);
    case Kind::Stroke:
      return isPaint(v, false);
    case Kind::Choice:
      for (const char* c : a.choices)
        if (v == c) return true;
      return false;
    case Kind::Span:
      return isSpan(v);
    case Kind::Points:
    case Kind::PathData:
      return !v.empty();  // their reader checks the data and says where it goes wrong
  }
  return false;
}

std::string takes(const std::initializer_list<const schema::Element*>& tables) {
  std::string names;
  for (const schema::Element* t : tables)
    for (const schema::Attribute& a : t->attributes)
      names += (names.empty() ? "" : ", ") + std::string(a.name);
  return names.empty() ? "it takes none" : "it takes " + names;
}

// As a message says it: the documentation's marks of code left out.
std::string plainly(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '`'), s.end());
  return s;
}

}  // namespace

Result<Attributes> Attributes::check(const XmlSource& src, const pugi::xml_node& n,
                                     std::initializer_list<const schema::Element*> tables) {
  Attributes out(n);
  // Must come before the copy, which would otherwise write past the two slots of tables_.
  if (tables.size() > out.tables_.size())
    throw std::logic_error("an element reads from two tables at the most");
  std::copy(tables.begin(), tables.end(), out.tables_.begin());
  auto element = [&] { return std::string("<") + n.name() + ">"; };
  int required = 0;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const schema::Attribute* rule = nullptr;
    for (const schema::Element* t : tables)
      if (!rule) rule = t->find(a.name());
    if (!rule)
      return src.error(
          n, element() + " has no attribute \"" + a.name() + "\" (" + takes(tables) + ")");
    // Compares with the attributes before this one. pugixml keeps duplicates, and the count of
    // required attributes below relies on each being given once.
    for (pugi::xml_attribute b = n.first_attribute(); b != a; b = b.next_attribute())
      if (std::strcmp(a.name(), b.name()) == 0)
        return src.error(n, element() + " gives attribute " + a.name() + " twice");
    std::string_view v = a.value();
    // An attribute without a fallback is required, and an empty value does not satisfy it even
    // where its kind, such as Text, accepts one.
    if (!fits(*rule, v) || (!rule->fallback && v.empty()))
      return src.error(n, element() + " attribute " + a.name() + " must be " +
                              plainly(schema::expected(*rule)) + ", not \"" +
                              std::string(v.substr(0, 60)) + "\"");
    required += rule->fallback ? 0 : 1;
  }
  int wanted = 0;
  for (const schema::Element* t : tables)
    for (const schema::Attribute& rule : t->attributes) wanted += rule.fallback ? 0 : 1;
  // With unknown and repeated names already refused, equal counts mean that nothing required is
  // missing. With three required and two given, the loops below look for the missing one to name
  // it.
  if (required == wanted) return out;
  for (const schema::Element* t : tables)
    for (const schema::Attribute& rule : t->attributes)
      if (!rule.fallback && !n.attribute(rule.name))
        return src.error(n, element() + " attribute " + rule.name + " is missing (" +
                                plainly(schema::expected(rule)) + ")");
  // Reached when the counts differ but nothing is missing: an attribute required by both tables
  // counts twice in `wanted` and once in `required`.
  return out;
}

const schema::Attribute& Attributes::rule(const char* name) const {
  for (const schema::Element* t : tables_)
    if (t)
      if (const schema::Attribute* a = t->find(name)) return *a;
  // A reader asking for what its own tables lack is a fault of the program, not of the file.
  throw std::logic_error(std::string("no table gives attribute ") + name);
}

// Never null: an absent attribute without a fallback reads as "". A name in neither table cannot
// be present after check(), so asking for it ends in the throw of rule().
const char* Attributes::value(const char* name) const {
  pugi::xml_attribute a = node_.attribute(name);
  if (a) return a.value();
  const char* fallback = rule(name).fallback;
  return fallback ? fallback : "";
}

// check() has already parsed a given number, so the 0 serves a text that is no number, such as the
// "" of an absent attribute without a fallback.
double Attributes::number(const char* name) const {
  return parseNumber(value(name)).value_or(0);
}

Color Attributes::color(const char* name) const {
  return parseColor(value(name)).value_or(Color{0, 0, 0, 255});
}

// The index follows the order of the table's choices. Readers cast it straight to an enum, so
// reordering the choices changes what a movie means.
int Attributes::choice(const char* name) const {
  const schema::Attribute& a = rule(name);
  std::string v = value(name);
  for (size_t i = 0; i < a.choices.size(); ++i)
    if (v == a.choices[i]) return static_cast<int>(i);
  return 0;
}

// Passes over the table's fallback, so that a caller can tell an absent attribute from one that is
// given with the same value.
std::optional<double> Attributes::given(const char* name) const {
  if (!has(name)) return std::nullopt;
  return number(name);
}

}  // namespace stage
