#pragma once
// A whole file's bytes, read to compare with or to copy: the application folder's, a fixture's or
// any other. Empty when the file cannot be read, which the comparison then shows.
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string fixtureText(const std::string& name) {
  return fileText(std::string(FIXTURES_DIR) + "/" + name);
}

inline std::string distText(const std::string& name) {
  return fileText(std::string(DIST_DIR) + "/" + name);
}

}  // namespace testing_support
