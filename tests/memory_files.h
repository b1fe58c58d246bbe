#pragma once
// An application folder held in memory, for tests that write their movies inline.
#include <map>
#include <string>

#include "stage/display/loader.h"
#include "stage/movie/files.h"

namespace testing_support {

class MemoryFiles : public stage::Files {
 public:
  void put(const std::string& name, std::string text) { files_[name] = std::move(text); }
  stage::Result<std::string> read(const std::string& name) const override {
    if (!stage::isSafeRelativeName(name))
      return stage::Error{name, 0, "refused: not a name inside the application's folder"};
    auto it = files_.find(name);
    if (it == files_.end()) return stage::Error{name, 0, "cannot be read: no such file"};
    return it->second;
  }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace testing_support
