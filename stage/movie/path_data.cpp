/*
 * Turns a string of path data into Move, Line, Curve and Close operations in absolute coordinates.
 * A Scanner walks the text once and hands out letters and numbers, while parsePathData tracks the
 * pen and the start of the current subpath to resolve relative forms. Horizontal and vertical
 * commands come out as lines and quadratics as cubics, so four kinds of operation cover every
 * command. The first problem ends the parse.
 */
#include "stage/movie/path_data.h"

#include <cctype>
#include <cstdlib>

namespace stage {

namespace {

// Holds a reference to the string, which must therefore outlive the scanner.
class Scanner {
 public:
  explicit Scanner(const std::string& s) : s_(s) {}
  // Commas count as blanks, so `1,2` and `1 2` read the same.
  void skip() {
    while (i_ < s_.size() && (std::isspace(static_cast<unsigned char>(s_[i_])) || s_[i_] == ','))
      ++i_;
  }
  bool done() {
    skip();
    return i_ >= s_.size();
  }
  bool command(char& c) {
    skip();
    if (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_]))) {
      c = s_[i_++];
      return true;
    }
    return false;
  }
  bool number(double& v) {
    skip();
    if (i_ >= s_.size()) return false;
    const char* start = s_.c_str() + i_;
    char* end = nullptr;
    v = std::strtod(start, &end);
    if (end == start) return false;
    // strtod stops at the first character it cannot use, so `10-5` reads as 10 and then -5.
    i_ += static_cast<size_t>(end - start);
    return true;
  }
  size_t at() const { return i_; }

 private:
  const std::string& s_;
  size_t i_ = 0;
};

}  // namespace

Result<std::vector<PathOp>> parsePathData(const std::string& d) {
  std::vector<PathOp> ops;
  Scanner sc(d);
  char cmd = 0;
  double cx = 0, cy = 0, startX = 0, startY = 0;
  auto fail = [&](const std::string& what) {
    return Error{"", 0, "path data: " + what + " at character " + std::to_string(sc.at() + 1)};
  };
  while (!sc.done()) {
    char next;
    // Without a new letter the last command repeats: `L 1 1 2 2` draws two lines.
    if (sc.command(next)) {
      cmd = next;
    } else if (cmd == 0) {
      return fail("a command letter expected");
    }
    bool rel = std::islower(static_cast<unsigned char>(cmd));
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
    // Every point of a relative curve is measured from the pen as the command began, so cx and cy
    // must not move until its operation is pushed.
    double ox = rel ? cx : 0, oy = rel ? cy : 0;
    double v[6];
    auto read = [&](int n) {
      for (int k = 0; k < n; ++k)
        if (!sc.number(v[k])) return false;
      return true;
    };
    switch (up) {
      case 'M':
      case 'L':
        if (!read(2)) return fail("two numbers expected");
        cx = ox + v[0], cy = oy + v[1];
        ops.push_back({up == 'M' ? PathOp::Move : PathOp::Line, 0, 0, 0, 0, cx, cy});
        if (up == 'M') {
          startX = cx, startY = cy;
          cmd = rel ? 'l' : 'L';  // further pairs are lines
        }
        break;
      case 'H':
        if (!read(1)) return fail("a number expected");
        cx = ox + v[0];
        ops.push_back({PathOp::Line, 0, 0, 0, 0, cx, cy});
        break;
      case 'V':
        if (!read(1)) return fail("a number expected");
        cy = oy + v[0];
        ops.push_back({PathOp::Line, 0, 0, 0, 0, cx, cy});
        break;
      case 'C':
        if (!read(6)) return fail("six numbers expected");
        ops.push_back(
            {PathOp::Curve, ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]});
        cx = ox + v[4], cy = oy + v[5];
        break;
      case 'Q': {
        if (!read(4)) return fail("four numbers expected");
        // From 0,0 with control 3,3 and end 6,0 the cubic's controls are 2,2 and 4,2.
        double qx = ox + v[0], qy = oy + v[1], ex = ox + v[2], ey = oy + v[3];
        // A quadratic is the cubic with controls two thirds of the way to the quadratic's.
        ops.push_back({PathOp::Curve, cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy),
                       ex + 2.0 / 3 * (qx - ex), ey + 2.0 / 3 * (qy - ey), ex, ey});
        cx = ex, cy = ey;
        break;
      }
      case 'Z':
        ops.push_back({PathOp::Close});
        cx = startX, cy = startY;
        // Z takes no numbers and cannot repeat, so a number straight after it is refused.
        cmd = 0;
        break;
      default:
        return fail(std::string("unknown command '") + cmd + "'");
    }
  }
  // Blank input ends here too.
  if (ops.empty() || ops.front().kind != PathOp::Move) return fail("must start with M");
  return ops;
}

}  // namespace stage
