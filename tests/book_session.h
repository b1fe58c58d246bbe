#pragma once
// The textbook on its own, driven as a pupil would, past its start-up: what the textbook's tests
// share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/driver_session.h"

namespace book_testing {

using testing_support::DriverSession;
using testing_support::json;

inline const std::string kMovie = "book_u2_all.movie";
inline const std::string kRefused = "libraryAddress=http://127.0.0.1:1/book-fonts.pack";
inline const std::string kHolder = "book/pageArea/imageHolder";
inline const std::string kPages = kHolder + "/imageLoader";
inline const std::string kShown = kPages + "/shown";
inline const std::string kTitle = "book/title_txt";
inline const std::string kIntro = " ص مقدمة الوحدة";

inline std::vector<std::string> withSettings(std::vector<std::string> settings,
                                             std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--movie", kMovie, "--setting", kRefused};
  for (auto& s : settings) {
    args.push_back("--setting");
    args.push_back(s);
  }
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The textbook on its own, past its start-up.
struct Book {
  explicit Book(std::vector<std::string> settings = {}, std::vector<std::string> more = {})
      : d(withSettings(std::move(settings), std::move(more))) {
    d.wait(1000);
    EXPECT_EQ(d.find("book")["symbol"], "BookMain");
  }
  std::string caption() { return d.text(kTitle); }
  std::string source() { return d.find(kPages)["source"]; }
  json holder() { return d.find(kHolder); }
  std::string effect() {
    json e = holder()["effect"];
    return e.is_null() ? "" : e.get<std::string>();
  }
  void expectView(double scale, double x, double y) {
    json h = holder();
    EXPECT_NEAR(h["scaleY"].get<double>(), scale, 1e-9);
    EXPECT_NEAR(h["scaleX"].get<double>(), scale, 1e-9);
    EXPECT_NEAR(h["x"].get<double>(), x, 1e-9);
    EXPECT_NEAR(h["y"].get<double>(), y, 1e-9);
  }
  json debugLines() { return d.state()["debugLines"]; }
  // Scrolls the strip with the wheel until the tile can be pressed.
  void bringTile(int id) {
    std::string tile = "book/imageTiles/strip/item" + std::to_string(id);
    for (int turns = 0; turns < 40 && !d.find(tile)["reachable"].get<bool>(); ++turns) {
      d.send("wheel 1040 530 -1");
    }
    ASSERT_TRUE(d.find(tile)["reachable"].get<bool>()) << tile;
  }
  DriverSession d;
};
}  // namespace book_testing
