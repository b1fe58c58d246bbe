#pragma once
// Reads and makes a movie by a name relative to the application's folder.
#include <memory>
#include <string>

#include "stage/core/result.h"

namespace stage {

class Node;
class NodeHost;

class MovieSource {
 public:
  virtual ~MovieSource() = default;
  // The root it gives keeps its own symbol library alive and is not started yet: whoever places
  // it starts it.
  virtual Result<std::unique_ptr<Node>> open(NodeHost& host, const std::string& relativeName) = 0;
};

}  // namespace stage
