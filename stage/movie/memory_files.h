#pragma once
// An application folder held in memory: for movies written inline (tests) or taken from one
// buffer (the fuzz target).
#include <map>
#include <string>

#include "stage/core/files.h"

namespace stage {

class MemoryFiles : public Files {
 public:
  void put(const std::string& name, std::string text) { files_[name] = std::move(text); }
  Result<std::string> read(const std::string& name) const override {
    if (!isSafeRelativeName(name))
      return Error{name, 0, "refused: not a name inside the application's folder"};
    auto it = files_.find(name);
    if (it == files_.end()) return Error{name, 0, "cannot be read: no such file"};
    return it->second;
  }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace stage
