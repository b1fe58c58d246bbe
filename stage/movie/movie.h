#pragma once
// A movie file as plain data: the symbol library the reader builds and the instantiator uses.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "stage/display/clip.h"
#include "stage/display/shape.h"
#include "stage/display/text_block.h"

namespace stage {

// Property changes a template's copy or a placement makes to a descendant of the instance.
struct Override {
  std::string target;  // instance names joined by '/', "." for the instance itself
  std::optional<std::string> text, font;
  std::optional<double> x, y, scaleX, scaleY, rotation, alpha, width, size;
  std::optional<bool> visible, bold;
  std::optional<TextAlign> align;
  std::optional<Color> color;
  std::string file;
  int line = 0;
};

struct PlacementDef {
  std::string symbol;       // key in the library
  std::string name;         // instance name, may be empty
  int first = 1, last = 0;  // last 0: to the end of the parent's timeline
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  std::vector<Keyframe> keys;
  std::vector<Override> overrides;
  int line = 0;
};

struct ClipDef {
  int frames = 1;
  std::vector<std::pair<std::string, int>> labels;
  std::vector<PlacementDef> placements;
  std::string className;
  std::vector<Override> overrides;
  std::string extends;
  std::map<std::string, std::string> settings;  // what an author changes without a rebuild
};

struct ButtonDef {
  std::vector<PlacementDef> up, over, down, hit;
  std::string label;  // its name for assistive tools, where its drawings show no words
  bool hasOver = false, hasDown = false, hasHit = false;
};

struct TextDef {
  std::string text;
  TextStyle style;
  double width = 0, height = 0;
  bool wrap = false;
};

struct ShapeDef {
  std::shared_ptr<const ShapeData> data;
};

struct PictureDef {
  std::shared_ptr<const std::vector<unsigned char>> png;
  double width = 0, height = 0;
};

struct Symbol {
  std::string name;  // empty for a symbol written in place
  std::variant<ClipDef, ButtonDef, TextDef, ShapeDef, PictureDef> def;
  std::string file;
  int line = 0;
};

struct Movie {
  std::string file;
  double width = 0, height = 0, fps = 0;
  std::string root;
  std::map<std::string, Symbol> symbols;  // symbols written in place have keys starting with '#'
  std::map<std::string, std::string> sounds;  // name -> file in the application's folder
  long long objects = 0;  // what its root makes, counting every placement on every frame
  long long pixels = 0;   // its pictures', decoded
};

}  // namespace stage
