#pragma once
// Copies of libraries accepted in this run, by their digest, so that a movie opened again takes its
// library at once instead of asking the network each time.
#include <map>
#include <memory>
#include <string>

namespace stage {

class LibraryCache {
 public:
  using Bytes = std::shared_ptr<const std::string>;
  Bytes find(const std::string& digest) const {
    auto it = copies_.find(digest);
    return it == copies_.end() ? nullptr : it->second;
  }
  // Only a copy whose digest has been checked belongs here.
  void keep(const std::string& digest, Bytes bytes) { copies_[digest] = std::move(bytes); }

 private:
  std::map<std::string, Bytes> copies_;
};

}  // namespace stage
