#pragma once
// Talks to a real courseware-driver process, the way behaviour tests drive the application.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tools/process.h"

namespace testing_support {

using nlohmann::json;

class DriverSession {
 public:
  // Extra arguments go to the driver as they are (--app-dir, --os, --seed, --movie).
  explicit DriverSession(std::vector<std::string> args = {});

  bool started() const { return process_.started(); }
  json send(const std::string& command);  // one command, its one-line answer parsed

  // Conveniences over send(); each fails the test when the driver answers ok false.
  json click(const std::string& path);
  json find(const std::string& path);
  void advance(int frames);
  void wait(double ms);
  int frame(const std::string& path);
  std::string text(const std::string& path);
  bool exists(const std::string& path);
  json sounds();
  json state();

 private:
  tools::LineProcess process_;
};

// A temporary application folder: links to the built one's fonts, sounds and movies, with the
// named files replaced or added from `files` (name -> contents), and `omit` left out.
class AppDirCopy {
 public:
  AppDirCopy(const std::vector<std::pair<std::string, std::string>>& files,
             const std::vector<std::string>& omit = {});
  ~AppDirCopy();
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

}  // namespace testing_support
