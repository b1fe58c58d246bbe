#pragma once
// What each element of a movie file may carry: one table per element, which the reader checks every
// element against and docs/movie-format.md lists (a test holds the two together).
#include <string>
#include <vector>

#include "stage/movie/limits.h"

namespace stage::schema {

enum class Kind {
  Text,
  Name,      // letters, digits, '_' and '-'
  File,      // relative to the application's folder, never climbing out of it
  Number,    // within [low, high], or above low when aboveLow
  Whole,     // a whole number within [low, high]
  Boolean,   // true or false
  Color,     // #rrggbb or #rrggbbaa
  Paint,     // a colour, none or linear(x1 y1 x2 y2 #from #to)
  Stroke,    // a colour or none
  Choice,    // one of `choices`; read as its index
  Span,      // N or N-M
  Points,    // x,y pairs
  PathData,  // SVG path data
};

struct Attribute {
  const char* name;
  Kind kind;
  // What an absent attribute reads as, written as a value would be; nullptr: the attribute is
  // required (and may not be empty).
  const char* fallback;
  double low = -limits::kMagnitude;
  double high = limits::kMagnitude;
  bool aboveLow = false;
  std::vector<const char*> choices = {};
  // How the documentation states the default where the fallback alone does not say it.
  const char* absent = nullptr;
};

struct Element {
  const char* name;  // as the table is headed in the documentation
  std::vector<Attribute> attributes;
  const Attribute* find(const char* attribute) const;
};

// What a value must be, as errors and the documentation say it ("a number above 0").
std::string expected(const Attribute& a);

extern const Element kMovie, kLibrary, kInclude, kSound, kSymbol, kPlacement, kPlace, kClip,
    kClipInPlace, kLabel, kSetting, kKey, kSet, kButton, kButtonState, kText, kShape, kFigure,
    kRect, kCircle, kEllipse, kLine, kPolygon, kPath, kPicture;

// Every table, in the order the documentation gives them.
const std::vector<const Element*>& everyElement();

}  // namespace stage::schema
