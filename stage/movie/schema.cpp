/*
 * Defines which attributes each element of a movie file may carry, with their kinds, defaults and
 * ranges, and words the rule a value must meet. Small helpers build the common attributes, and the
 * tables are constants made from them at start-up. A reader looks an attribute up with
 * Element::find, and expected() derives its phrase from the same entry, so changing a range here
 * changes the message with it. everyElement() gathers the tables for code that has to walk them
 * all.
 */
#include "stage/movie/schema.h"

#include <cstring>

#include "stage/display/text_block.h"

namespace stage::schema {

namespace {

// to_string writes six decimals, so the zeros are cut and then a bare point: 1.250000 becomes
// 1.25, and 100.000000 becomes `100.` and then 100. The point stops the cut, so the zeros of 100
// itself survive.
std::string number(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// The magnitude limit doubles as the mark for no limit of its own. An attribute with both ends at
// that value is described simply as a number.
bool bounded(const Attribute& a) {
  return a.low != -limits::kMagnitude || a.high != limits::kMagnitude;
}

constexpr double kAny = limits::kMagnitude;

Attribute num(const char* name, const char* fallback) {
  return {name, Kind::Number, fallback};
}

// The final true sets aboveLow, which shuts out the low end: 0 itself is refused.
Attribute positive(const char* name, const char* fallback, double high = kAny) {
  return {name, Kind::Number, fallback, 0, high, true};
}

Attribute opacity(const char* fallback) {
  return {"alpha", Kind::Number, fallback, 0, 1};
}

// The bounds mean nothing for a choice and are spelled out just to reach the choices field, as the
// initialiser goes by position.
Attribute choice(const char* name, const char* fallback, std::vector<const char*> choices) {
  return {name, Kind::Choice, fallback, -kAny, kAny, false, std::move(choices)};
}

// Frames count from 1, so 0 is out of range.
Attribute frames(const char* name, const char* fallback) {
  return {name, Kind::Whole, fallback, 1, limits::kFrames};
}

// What a <key> or <set> leaves as it was when it does not give it.
Attribute kept(Attribute a) {
  // The fallback passed in stays as it is. The tables below give an empty string there rather than
  // nullptr, which would make the attribute required.
  a.absent = "unchanged";
  return a;
}

// Values the text style and the overrides share; the order of each list is its enum's.
const std::vector<const char*> kAligns = {"left", "center", "right", "justify"};

}  // namespace

// Compares the characters and not the pointers, so a name from parsed text matches. Returns
// nullptr for an attribute the table lacks; the pointer otherwise points into the table and lives
// as long as it does.
const Attribute* Element::find(const char* attribute) const {
  for (const Attribute& a : attributes)
    if (std::strcmp(a.name, attribute) == 0) return &a;
  return nullptr;
}

// The phrase carries no attribute name and no full stop, so the caller can fit it into a sentence
// of its own.
std::string expected(const Attribute& a) {
  auto quoted = [](const char* s) { return std::string("`") + s + "`"; };
  switch (a.kind) {
    case Kind::Text:
      return "text";
    case Kind::Name:
      return "a name of letters, digits, `_` and `-`";
    case Kind::File:
      return "a relative file name without \"..\"";
    case Kind::Number:
      // Low 0 with aboveLow and high 50 gives `a number above 0 and at most 50`. Low 0 with no
      // upper limit gives `a number of 0 or more`, and 1 to 3 gives `a number from 1 to 3`. The
      // unbounded case must come first, or the magnitude limit would be printed as a range.
      if (!bounded(a)) return "a number";
      if (a.aboveLow)
        return "a number above " + number(a.low) +
               (a.high == kAny ? "" : " and at most " + number(a.high));
      if (a.high == kAny) return "a number of " + number(a.low) + " or more";
      return "a number from " + number(a.low) + " to " + number(a.high);
    case Kind::Whole:
      return "a whole number from " + number(a.low) + " to " + number(a.high);
    case Kind::Boolean:
      return "`true` or `false`";
    case Kind::Color:
      return "a colour, `#rrggbb` or `#rrggbbaa`";
    case Kind::Paint:
      return "a colour, `none` or `linear(x1 y1 x2 y2 #from #to)`";
    case Kind::Stroke:
      return "a colour or `none`";
    case Kind::Choice: {
      // Commas separate the words except before the last, which gets `or`: three choices read `a`,
      // `b` or `c`, and a single one stands alone.
      std::string s;
      for (size_t i = 0; i < a.choices.size(); ++i)
        s += (i == 0 ? "" : i + 1 == a.choices.size() ? " or " : ", ") + quoted(a.choices[i]);
      return s;
    }
    case Kind::Span:
      return "`N` or `N-M`";
    case Kind::Points:
      return "three `x,y` pairs or more";
    case Kind::PathData:
      return "SVG path data: `M L H V C Q Z` and their relative forms";
  }
  // Every Kind returns above. With no default case, a compiler can warn when a new Kind is added
  // without its phrase.
  return "";
}

// nullptr as the fallback makes all four attributes required.
const Element kMovie{"`<movie>`",
                     {positive("width", nullptr, limits::kStageSide),
                      positive("height", nullptr, limits::kStageSide),
                      {"fps", Kind::Number, nullptr, 1, 120},
                      {"root", Kind::Name, nullptr}}};
// An empty table allows no attributes at all, which differs from having no table.
const Element kLibrary{"`<library>`", {}};
const Element kInclude{"`<include>`", {{"file", Kind::File, nullptr}}};
const Element kSound{"`<sound>`", {{"name", Kind::Name, nullptr}, {"file", Kind::File, nullptr}}};

const Element kSymbol{"a symbol at the top of a file", {{"name", Kind::Name, nullptr}}};
// Attribute is filled by position, so an entry that sets `absent` has to spell out the bounds,
// aboveLow and the empty choices before it. Leaving one out would put the text in the wrong field.
const Element kPlacement{"every placed child",
                         {{"name", Kind::Name, ""},
                          {"frames", Kind::Span, "", -kAny, kAny, false, {}, "every frame"},
                          num("x", "0"),
                          num("y", "0"),
                          num("scale", "1"),
                          num("scaleX", "1"),
                          num("scaleY", "1"),
                          num("rotation", "0"),
                          opacity("1"),
                          {"visible", Kind::Boolean, "true"}}};
const Element kPlace{"`<place>`", {{"symbol", Kind::Name, nullptr}}};

const Element kClip{
    "`<clip>`", {frames("frames", "1"), {"class", Kind::Text, ""}, {"extends", Kind::Name, ""}}};
// kPlacement already gives every placed child a `frames` attribute holding a span, so the clip's
// own frame count goes by `length` here.
const Element kClipInPlace{
    "`<clip>` written in place",
    {frames("length", "1"), {"class", Kind::Text, ""}, {"extends", Kind::Name, ""}}};
// A label's name is Text, so unlike a symbol's it may hold blanks and punctuation.
const Element kLabel{"`<label>`", {{"name", Kind::Text, nullptr}, frames("frame", nullptr)}};
const Element kSetting{"`<setting>`",
                       {{"name", Kind::Name, nullptr},
                        {"value", Kind::Text, "", -kAny, kAny, false, {}, "the element's text"}}};
// `frame` is required and `ease` has a real default. The rest are kept, so a key can change x
// alone and leave y as it was.
const Element kKey{
    "`<key>`",
    {frames("frame", nullptr), kept(num("x", "")), kept(num("y", "")), kept(num("scale", "")),
     kept(num("scaleX", "")), kept(num("scaleY", "")), kept(num("rotation", "")), kept(opacity("")),
     choice("ease", "linear", {"linear", "in", "out", "inout"})}};
// Uses kAligns, which must stay defined above this table: constants built at start-up in one
// source file are built in order of definition, and a list further down would still be unbuilt
// when copied here.
const Element kSet{"`<set>`",
                   {{"target", Kind::Text, nullptr},
                    kept({"text", Kind::Text, ""}),
                    kept(num("x", "")),
                    kept(num("y", "")),
                    kept(num("scale", "")),
                    kept(num("scaleX", "")),
                    kept(num("scaleY", "")),
                    kept(num("rotation", "")),
                    kept(opacity("")),
                    kept({"visible", Kind::Boolean, ""}),
                    kept(positive("width", "")),
                    kept(choice("align", "", kAligns)),
                    kept({"font", Kind::Text, ""}),
                    kept(positive("size", "")),
                    kept({"bold", Kind::Boolean, ""}),
                    kept({"color", Kind::Color, ""})}};

const Element kButton{"`<button>`", {{"label", Kind::Text, ""}}};
const Element kButtonState{"`<up>`, `<over>`, `<down>` and `<hit>`", {}};

// `height` has a low end of 0 without aboveLow, so 0 is a valid value and also the fallback,
// standing for a height taken from the lines. `width` must be above 0 and has no default.
const Element kText{"`<text>`",
                    {positive("width", nullptr),
                     {"height", Kind::Number, "0", 0, kAny, false, {}, "as high as its lines"},
                     {"font", Kind::Text, kDefaultFace},
                     positive("size", "12"),
                     {"bold", Kind::Boolean, "false"},
                     {"color", Kind::Color, "#000000"},
                     choice("align", "left", kAligns),
                     choice("valign", "top", {"top", "middle"}),
                     {"wrap", Kind::Boolean, "false"},
                     choice("dir", "ltr", {"ltr", "rtl", "auto"}),
                     {"leading", Kind::Number, "1.25", 1, 3}}};

const Element kShape{"`<shape>`", {}};
// The empty fill lets the reader tell an absent fill from `none`: readFigure paints black for the
// first, except on a line, and nothing for the second.
const Element kFigure{"every figure of a shape",
                      {{"fill", Kind::Paint, "", -kAny, kAny, false, {}, "black; none on `<line>`"},
                       {"stroke", Kind::Stroke, "none"},
                       {"stroke-width", Kind::Number, "1", 0, kAny},
                       {"clip", Kind::Boolean, "false"}}};
const Element kRect{"`<rect>`",
                    {num("x", nullptr),
                     num("y", nullptr),
                     num("w", nullptr),
                     num("h", nullptr),
                     {"r", Kind::Number, "0", 0, kAny}}};
// A radius of 0 is refused here, whereas the corner radius `r` of a rect may be 0 and is by
// default.
const Element kCircle{"`<circle>`",
                      {num("cx", nullptr), num("cy", nullptr), positive("r", nullptr)}};
const Element kEllipse{
    "`<ellipse>`",
    {num("cx", nullptr), num("cy", nullptr), positive("rx", nullptr), positive("ry", nullptr)}};
const Element kLine{
    "`<line>`", {num("x1", nullptr), num("y1", nullptr), num("x2", nullptr), num("y2", nullptr)}};
const Element kPolygon{"`<polygon>`", {{"points", Kind::Points, nullptr}}};
const Element kPath{"`<path>`", {{"d", Kind::PathData, nullptr}}};

const Element kPicture{
    "`<picture>`",
    {{"file", Kind::File, nullptr}, positive("width", nullptr), positive("height", nullptr)}};

// The list is kept by hand, so a new table must be added here as well as declared in the header.
// Being a local static, it is built on the first call, and it holds just the addresses of the
// tables.
const std::vector<const Element*>& everyElement() {
  static const std::vector<const Element*> all = {
      &kMovie,       &kLibrary,     &kInclude, &kSound,   &kSymbol, &kPlacement, &kPlace,
      &kClip,        &kClipInPlace, &kLabel,   &kSetting, &kKey,    &kSet,       &kButton,
      &kButtonState, &kText,        &kShape,   &kFigure,  &kRect,   &kCircle,    &kEllipse,
      &kLine,        &kPolygon,     &kPath,    &kPicture};
  return all;
}

}  // namespace stage::schema
