#pragma once
// Makes display nodes from a movie's symbols, binding behaviour classes by name.
#include <map>
#include <memory>
#include <string>

#include "stage/display/node_host.h"
#include "stage/movie/behaviours.h"
#include "stage/movie/movie.h"

namespace stage {

class MovieMaker : public std::enable_shared_from_this<MovieMaker> {
 public:
  MovieMaker(std::shared_ptr<const Movie> movie, const BehaviourRegistry& behaviours);

  const Movie& movie() const { return *movie_; }
  // The movie's root, not started; it keeps this maker (and so the library) alive.
  std::unique_ptr<Node> makeRoot(NodeHost& host);
  // A node of the symbol `key`, not started.
  std::unique_ptr<Node> make(NodeHost& host, const std::string& key);

 private:
  std::unique_ptr<Node> makePlaced(NodeHost& host, const PlacementDef& p);
  std::shared_ptr<const Timeline> timelineOf(const std::string& key, const ClipDef& def);

  std::shared_ptr<const Movie> movie_;
  const BehaviourRegistry& behaviours_;
  std::map<std::string, std::shared_ptr<const Timeline>> timelines_;
};

// Applies an override to the descendant it targets; false when there is none.
bool applyOverride(Node& instance, const Override& o);
// The first descendant (breadth first) with this instance name.
Node* findDescendant(Node& from, const std::string& name);
// The same, when it is of the kind asked for.
template <class T>
T* findDescendantAs(Node& from, const std::string& name) {
  return dynamic_cast<T*>(findDescendant(from, name));
}

}  // namespace stage
