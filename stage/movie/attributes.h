#pragma once
// One element's attributes, checked against its tables before anything reads them: every attribute
// known and given once, every value of its kind and within its range, every required one present.
// An absent attribute then reads as its table's fallback.
#include <pugixml.hpp>

#include <array>
#include <initializer_list>
#include <optional>
#include <string>

#include "stage/core/color.h"
#include "stage/core/result.h"
#include "stage/core/xml_source.h"
#include "stage/movie/schema.h"

namespace stage {

class Attributes {
 public:
  // `tables` are the element's own and the one it shares (a symbol's, a placed child's, a
  // figure's): two at the most.
  static Result<Attributes> check(const XmlSource& src, const pugi::xml_node& n,
                                  std::initializer_list<const schema::Element*> tables);

  bool has(const char* name) const { return static_cast<bool>(node_.attribute(name)); }
  std::string text(const char* name) const { return value(name); }
  double number(const char* name) const;
  int whole(const char* name) const { return static_cast<int>(number(name)); }
  bool boolean(const char* name) const { return std::string(value(name)) == "true"; }
  Color color(const char* name) const;
  // The index of the value among the attribute's choices.
  int choice(const char* name) const;
  // The value when given; nothing when absent.
  std::optional<double> given(const char* name) const;

 private:
  explicit Attributes(const pugi::xml_node& n) : node_(n) {}
  const schema::Attribute& rule(const char* name) const;
  const char* value(const char* name) const;

  pugi::xml_node node_;
  std::array<const schema::Element*, 2> tables_{};
};

}  // namespace stage
