#pragma once
// Opens movie files of the application's folder for loaders: pages read on a worker thread, every
// movie within its limits and within one budget over all movies loaded at once.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "stage/core/app_folder.h"
#include "stage/display/movie_source.h"
#include "stage/movie/behaviours.h"
#include "stage/movie/movie_budget.h"

namespace stage {

class FolderMovies : public MovieSource {
 public:
  // `files` and `behaviours` are read from the worker too: they must not change meanwhile.
  FolderMovies(const Files& files, const BehaviourRegistry& behaviours);
  ~FolderMovies() override;

  std::shared_ptr<MovieRead> read(const std::string& relativeName, MovieKind kind) override;
  Result<std::unique_ptr<Node>> open(NodeHost& host, MovieRead& read) override;
  // For hosts on a manual clock (the driver): a page still being read is waited for at its
  // loader's turn, so that a script sees the same frames every run.
  void waitForReads(bool wait) { waitForReads_ = wait; }
  const MovieBudget& budget() const { return budget_; }

  struct Job;

 private:
  void work();

  const Files& files_;
  const BehaviourRegistry& behaviours_;
  MovieBudget budget_;
  bool waitForReads_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::weak_ptr<Job>> queue_;  // a read its loader let go of is skipped
  bool stopping_ = false;
  std::thread worker_;  // started by the first page
};

}  // namespace stage
