#pragma once
// Binds behaviour class names, as movie files write them, to the C++ classes that make them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stage/display/clip.h"

namespace stage {

class BehaviourRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Behaviour>(Clip& self)>;

  template <class T>
  void add(const std::string& name) {
    factories_[name] = [](Clip& self) { return std::make_unique<T>(self); };
  }
  bool has(const std::string& name) const { return factories_.count(name) > 0; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [name, factory] : factories_) out.push_back(name);
    return out;
  }
  std::unique_ptr<Behaviour> make(const std::string& name, Clip& self) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second(self);
  }

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace stage
