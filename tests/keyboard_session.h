#pragma once
// A pupil at the keyboard, on the unit as the driver runs it: what the keyboard's tests share.
#include <gtest/gtest.h>

#include <string>

#include "tests/driver_session.h"

namespace keyboard_testing {

using testing_support::DriverSession;
using testing_support::json;

inline const std::string kBook = "mbk/myLoader/#0/book/";
inline const std::string kTiles = kBook + "imageTiles/strip/item";

// A pupil at the keyboard; every key pressed is counted.
struct Keyboard {
  // The textbook takes its local font pack: no test waits on the network.
  DriverSession d{{"--setting", "libraryAddress="}};
  int presses = 0;

  void key(const std::string& name) {
    ++presses;
    ASSERT_TRUE(d.send("key " + name).value("ok", false)) << name;
  }
  std::string focus() {
    json f = d.state()["focus"];
    return f.is_null() ? "" : f.get<std::string>();
  }
  // Tab on until `path` has the focus; fails after a whole round of the screen.
  void tabTo(const std::string& path) {
    for (int i = 0; i < 60; ++i) {
      if (focus() == path && d.state()["focusRing"] == true) return;
      key("Tab");
    }
    FAIL() << "Tab never reached " << path << "; the focus is on " << focus();
  }
  void press(const std::string& path) {
    tabTo(path);
    key("Return");
  }
  void openTextbook() {
    d.click("button_4");
    d.advance(30);
    d.click("**/@TextbookEntry/book");
    d.advance(1);
    d.wait(1000);
    d.advance(30);
  }
};
}  // namespace keyboard_testing
