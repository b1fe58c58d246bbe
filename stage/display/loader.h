#pragma once
// Loads a movie file, by a name relative to the application's folder, as its only child.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/core/result.h"
#include "stage/display/movie_source.h"
#include "stage/display/node.h"

namespace stage {

enum class LoadState { Empty, Loading, Loaded, Failed };

class Loader : public Node {
 public:
  // Loaders inside loaders: the unit, the textbook in it and a page in that are two.
  static constexpr int kNesting = 4;

  explicit Loader(NodeHost& host) : Node(host, NodeKind::Loader) {}

  // Refuses at once a name that is absolute or climbs out with "..". Otherwise the movie is read
  // and shown on a later turn of the stage's loop, unless unload() comes first. A loader inside
  // too many others (each movie's loaders inside the movie it loaded) fails, naming the chain.
  Status load(const std::string& relativeName, MovieKind kind = MovieKind::Movie);
  void unload();
  LoadState state() const { return state_; }
  const std::string& requested() const { return requested_; }
  const std::string& failure() const { return failure_; }
  // Told once each load has ended, loaded or failed; not for a load that was dropped.
  void onDone(std::function<void(bool loaded)> done) { done_ = std::move(done); }

 private:
  void arrive(uint64_t ticket, std::shared_ptr<MovieRead> read);
  void finish(uint64_t ticket, Result<std::unique_ptr<Node>> movie);
  // The files of the loaders this one stands in, outermost first, then its own.
  std::vector<std::string> chain() const;

  LoadState state_ = LoadState::Empty;
  std::string requested_, failure_;
  uint64_t ticket_ = 0;
  std::function<void(bool)> done_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace stage
