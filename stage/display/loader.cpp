/*
 * Loads a movie in turns of the host's clock: load() begins the read and posts arrive(), which
 * posts itself again until the read is ready, and finish() then places the movie or records the
 * failure. Each load takes a new ticket, and a callback carrying an older one does nothing.
 */
#include "stage/display/loader.h"

#include "stage/core/files.h"
#include "stage/display/clip.h"

#include "stage/display/movie_source.h"
#include "stage/display/node_host.h"

namespace stage {

Status Loader::load(const std::string& relativeName, MovieKind kind) {
  // Comes before the name is checked, so a refused name also empties the loader.
  unload();
  if (!isSafeRelativeName(relativeName)) {
    state_ = LoadState::Failed;
    failure_ = "refused: \"" + relativeName + "\" is not a name inside the application's folder";
    return Error{relativeName, 0, failure_};
  }
  requested_ = relativeName;
  state_ = LoadState::Loading;
  changed();
  uint64_t ticket = ++ticket_;
  MovieSource* source = host().movies();
  std::shared_ptr<MovieRead> read = source ? source->read(relativeName, kind) : nullptr;
  // The callback holds a bare this; alive_ dies with the loader, so an expired pointer means this
  // must not be touched.
  std::weak_ptr<bool> alive = alive_;
  host().clock().post([this, alive, ticket, read] {
    if (!alive.expired()) arrive(ticket, read);
  });
  return ok();
}

void Loader::arrive(uint64_t ticket, std::shared_ptr<MovieRead> read) {
  if (ticket != ticket_ || removed()) return;  // unloaded or gone meanwhile
  if (!read) {
    finish(ticket, Error{requested_, 0, "no movie source"});
    return;
  }
  if (!read->ready()) {
    // Read on a worker: whatever is shown meanwhile stays, and the frames go on.
    std::weak_ptr<bool> alive = alive_;
    host().clock().post([this, alive, ticket, read] {
      if (!alive.expired()) arrive(ticket, read);
    });
    return;
  }
  // The chain counts this loader too: with a limit of 4, four nested loaders pass and a fifth
  // fails.
  if (chain().size() > static_cast<size_t>(kNesting)) {
    finish(ticket, Error{requested_, 0,
                         "not loaded: more than " + std::to_string(kNesting) +
                             " movies loaded one inside another"});
    return;
  }
  finish(ticket, host().movies()->open(host(), *read));
}

std::vector<std::string> Loader::chain() const {
  std::vector<std::string> files{requested_};
  // Walks up the parents and inserts at the front, which puts the outermost file first.
  for (const Node* n = parent(); n; n = n->parent()) {
    if (auto* outer = dynamic_cast<const Loader*>(n))
      files.insert(files.begin(), outer->requested_);
  }
  return files;
}

void Loader::finish(uint64_t ticket, Result<std::unique_ptr<Node>> movie) {
  // Checked again because open() has run since arrive() compared the tickets.
  if (ticket != ticket_) return;
  if (!movie) {
    state_ = LoadState::Failed;
    failure_ = movie.error().describe();
    std::vector<std::string> outer = chain();
    // Drops this loader's own file, leaving the ones around it, as in "(inside unit > book)".
    outer.pop_back();
    if (!outer.empty()) {
      std::string names;
      for (const std::string& f : outer) names += (names.empty() ? "" : " > ") + f;
      failure_ += " (inside " + names + ")";
    }
  } else {
    state_ = LoadState::Loaded;
    Node* root = addChild(std::move(movie.value()));
    // Started once in place, so its first frame finds itself on the stage.
    if (auto* clip = dynamic_cast<Clip*>(root)) clip->start();
  }
  // The first frame of the movie just started may have removed this loader, and then nobody is
  // told.
  if (done_ && !removed()) {
    auto done = done_;  // it may load again, replacing itself
    done(state_ == LoadState::Loaded);
  }
}

void Loader::unload() {
  ++ticket_;  // a load still on its way is dropped
  discardChildren();
  state_ = LoadState::Empty;
  failure_.clear();
}

}  // namespace stage
