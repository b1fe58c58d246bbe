#pragma once
// A reference to a node the tree owns: it says "gone" once the node has left the tree or been
// destroyed, and never reads the node to find out.
#include <memory>

#include "stage/display/node.h"

namespace stage {

template <class T = Node>
class NodeHandle {
 public:
  NodeHandle() = default;
  NodeHandle(T* node) : node_(node) {  // implicit: a handle stands where a pointer stood
    if (node) {
      presence_ = node->presence();
      flag_ = presence_.lock().get();
      id_ = node->id();
    }
  }

  // The node while it is in the tree, else null. One thread: a flag that has not expired may be
  // read without taking a share of it.
  T* get() const { return !presence_.expired() && *flag_ ? node_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  uint64_t id() const { return id_; }
  void reset() { *this = NodeHandle(); }

 private:
  T* node_ = nullptr;
  std::weak_ptr<const bool> presence_;
  const bool* flag_ = nullptr;  // what presence_ watches, read only while it lives
  uint64_t id_ = 0;
};

}  // namespace stage
