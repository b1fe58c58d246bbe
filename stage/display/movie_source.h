#pragma once
// Reads and makes a movie by a name relative to the application's folder.
#include <memory>
#include <string>

#include "stage/core/result.h"

namespace stage {

class Node;
class NodeHost;

// A page is a picture of shapes and texts: it is read on a worker, within a page's limits, and
// may name no behaviour class. Any other movie is read on the stage's thread and played.
enum class MovieKind { Movie, Page };

// A read begun for a loader, made into nodes once it is ready.
class MovieRead {
 public:
  virtual ~MovieRead() = default;
  virtual bool ready() const = 0;
};

class MovieSource {
 public:
  virtual ~MovieSource() = default;
  // Begins reading: a page at once, on a worker; a movie when it is opened.
  virtual std::shared_ptr<MovieRead> read(const std::string& relativeName, MovieKind kind) = 0;
  // The movie read, made, waiting for a read still under way. The root it gives keeps its own
  // symbol library alive and is not started yet: whoever places it starts it.
  virtual Result<std::unique_ptr<Node>> open(NodeHost& host, MovieRead& read) = 0;
};

}  // namespace stage
