/*
 * Builds one JSON object or array as text by appending to a single string. object() and array()
 * start it with the opening bracket, the adding calls return the same writer so that they can be
 * chained, and done() returns a closed copy. raw and item paste in text that must already be JSON;
 * str passes its value through quote first. Repeated keys are not looked for.
 */
#pragma once
// A small JSON writer for the driver's one-line answers.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "stage/text/utf8.h"

namespace stage {

class Json {
 public:
  static Json object() { return Json("{"); }
  static Json array() { return Json("["); }
  // Bytes that are not UTF-8 (from a command line or a broken text) become U+FFFD, so that every
  // answer stays valid JSON.
  static std::string quote(const std::string& s) {
    std::string out = "\"";
    CodePoints text = decodeUtf8(s);
    for (size_t k = 0; k < text.chars.size(); ++k) {
      uint32_t c = text.chars[k];
      size_t at = text.offsets[k], length = text.offsets[k + 1] - at;
      if (c >= 0x80) {
        // U+FFFD read from a single byte stands for a byte that was not UTF-8; a real one takes
        // three bytes and is copied as it is.
        out += c == 0xFFFD && length == 1 ? std::string("\\ufffd") : s.substr(at, length);
        continue;
      }
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
          } else {
            out += static_cast<char>(c);
          }
      }
    }
    return out + "\"";
  }
  static std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    double r = std::round(v * 1e6) / 1e6;  // no float noise such as 2.8000000000000003
    if (r == 0) r = 0;                     // no "-0"
    char buf[32];
    // At most ten significant digits, without trailing zeros: 12345678.123456 becomes 12345678.12.
    std::snprintf(buf, sizeof buf, "%.10g", r);
    return buf;
  }

  Json& raw(const std::string& key, const std::string& json) {
    sep();
    body_ += quote(key) + ":" + json;
    return *this;
  }
  Json& str(const std::string& key, const std::string& v) { return raw(key, quote(v)); }
  Json& num(const std::string& key, double v) { return raw(key, number(v)); }
  Json& boolean(const std::string& key, bool v) { return raw(key, v ? "true" : "false"); }
  Json& null(const std::string& key) { return raw(key, "null"); }
  Json& item(const std::string& json) {  // for arrays
    sep();
    body_ += json;
    return *this;
  }
  std::string done() const { return body_ + (body_[0] == '{' ? "}" : "]"); }

 private:
  explicit Json(const char* open) : body_(open) {}
  void sep() {
    // An empty body is the opening bracket alone, so the first entry gets no comma.
    if (body_.size() > 1) body_ += ",";
  }
  std::string body_;
};

}  // namespace stage
