/*
 * Reads pages on one worker thread and turns finished reads into node trees on the thread that
 * calls open(). read() queues a page's job, work() fills in its result, and open() waits for that,
 * takes a share of the budget and makes the root. Other movies are not queued: open() reads them
 * itself. The mutex guards the queue, the stop flag and the pages' results, and a single condition
 * variable signals all of them.
 */
#include "stage/movie/folder_movies.h"

#include <chrono>

#include "stage/core/free_memory.h"
#include "stage/movie/instantiate.h"
#include "stage/movie/movie_reader.h"

namespace stage {

namespace {

// A movie that made this many objects or pixels leaves memory worth giving back when it goes.
constexpr long long kLargeObjects = 10000, kLargePixels = 1 << 20;
// The longest one call of ready() blocks; after that the page is reported as not ready.
constexpr auto kManualWait = std::chrono::seconds(10);

}  // namespace

// Shared by the caller and, while it reads, the worker. The mutex and condition variable belong to
// the FolderMovies, which must outlive any call of ready() on a page.
struct FolderMovies::Job : MovieRead {
  std::string name;
  MovieKind kind = MovieKind::Movie;
  std::mutex* mutex = nullptr;
  std::condition_variable* done = nullptr;
  bool waitForIt = false;
  bool finished = false;  // guarded by the mutex; a movie's read is done by open()
  std::optional<Result<std::shared_ptr<const Movie>>> result;

  bool ready() const override {
    if (kind == MovieKind::Movie) return true;
    std::unique_lock lock(*mutex);
    if (waitForIt) done->wait_for(lock, kManualWait, [this] { return finished; });
    return finished;
  }
};

FolderMovies::FolderMovies(const Files& files, const BehaviourRegistry& behaviours)
    : files_(files),
      behaviours_(behaviours),
      budget_(limits::kLoadedObjects, limits::kLoadedPixels) {}

FolderMovies::~FolderMovies() {
  {
    // Set under the mutex, or the worker could miss the wake-up between testing the flag and going
    // to sleep. A page being read is finished before join() returns.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::shared_ptr<MovieRead> FolderMovies::read(const std::string& relativeName, MovieKind kind) {
  auto job = std::make_shared<Job>();
  job->name = relativeName;
  job->kind = kind;
  job->mutex = &mutex_;
  job->done = &wake_;
  job->waitForIt = waitForReads_;
  if (kind == MovieKind::Page) {
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  }
  wake_.notify_all();
  return job;
}

void FolderMovies::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::shared_ptr<Job> job = queue_.front().lock();
    queue_.pop_front();
    if (!job) continue;
    // The lock is dropped for the slow part, so read() and ready() are not held up by it. `job` is
    // a strong pointer, which keeps the job alive even if its loader lets go meanwhile.
    lock.unlock();
    auto movie = readMovie(files_, job->name, behaviours_, limits::kPageLimits);
    bool refused = !movie;
    lock.lock();
    job->result = std::move(movie);
    job->finished = true;
    // Must wake all: the worker and those waiting for a page share this variable, and a single
    // wake-up could go to the wrong one.
    wake_.notify_all();
    if (refused) {
      // What the refused file was read into is free now; without this it stays resident.
      lock.unlock();
      returnFreedMemory();
      lock.lock();
    }
  }
}

Result<std::unique_ptr<Node>> FolderMovies::open(NodeHost& host, MovieRead& read) {
  auto& job = static_cast<Job&>(read);
  if (job.kind == MovieKind::Movie && !job.result) {
    job.result = readMovie(files_, job.name, behaviours_);
  } else {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return job.finished; });
  }
  Result<std::shared_ptr<const Movie>> movie = std::move(*job.result);
  job.result.reset();
  if (!movie) return movie.error();
  auto share = budget_.take(**movie);
  if (!share) return share.error();
  auto maker = std::make_shared<MovieMaker>(movie.value(), behaviours_);
  auto root = maker->makeRoot(host);
  if (!root) return Error{job.name, 0, "the root symbol could not be made"};
  // Either count is enough: one picture of 1024 by 1024 reaches the 1048576 pixels.
  bool large = (*movie)->objects >= kLargeObjects || (*movie)->pixels >= kLargePixels;
  // The root keeps its library and its share of the budget; a large one gives its memory back.
  struct Kept {
    std::shared_ptr<const void> maker, share;
    bool large = false;
    ~Kept() {
      // Members are destroyed after the destructor's body, so without this reset the maker would
      // still be held while memory is given back.
      maker.reset();
      if (large) returnFreedMemory();
    }
  };
  auto kept = std::make_shared<Kept>();
  kept->maker = maker;
  kept->share = *share;
  kept->large = large;
  root->retain(std::move(kept));
  return root;
}

}  // namespace stage
