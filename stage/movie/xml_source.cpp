#include "stage/movie/xml_source.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "stage/movie/limits.h"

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

bool isValidName(const std::string& s) {
  if (s.empty()) return false;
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
  if (*v < low || *v > high || *v != std::floor(*v))
    return error(n, std::string(attr) + " must be a whole number from " + std::to_string(low) +
                        " to " + std::to_string(high));
  return static_cast<int>(*v);
}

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
  if (!a) return fallback;
  auto c = parseColor(a.value());
  if (!c)
    return error(n, std::string("attribute ") + attr + " must be #rrggbb or #rrggbbaa, not \"" +
                        a.value() + "\"");
  return *c;
}

Result<TextAlign> XmlSource::align(const pugi::xml_node& n) const {
  std::string v = n.attribute("align").value();
  if (v.empty() || v == "left") return TextAlign::Left;
  if (v == "center") return TextAlign::Center;
  if (v == "right") return TextAlign::Right;
  return error(n, "attribute align must be left, center or right, not \"" + v + "\"");
}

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
  scaleX = scaleY = *v;
  return ok();
}

}  // namespace stage
