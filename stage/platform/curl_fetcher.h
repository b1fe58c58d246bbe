#pragma once
// The fetcher on libcurl's easy interface, one worker thread a download. libcurl and its 25
// libraries are opened by the first download's worker, so a run that downloads nothing never
// maps them and no start waits for them; without it every download fails, naming the library.
// Destroying the fetcher abandons what is in flight and joins every worker.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "stage/platform/fetcher.h"

namespace stage {

struct CurlLibrary;

class CurlFetcher : public Fetcher {
 public:
  using Loader = Result<const CurlLibrary*> (*)();
  // `load` defaults to CurlLibrary::load; it is called once, on the first download's worker.
  explicit CurlFetcher(Loader load = nullptr);
  ~CurlFetcher() override;
  CurlFetcher(const CurlFetcher&) = delete;
  CurlFetcher& operator=(const CurlFetcher&) = delete;

  std::unique_ptr<FetchRequest> start(const std::string& url, const FetchLimits& limits,
                                      FetchDone done) override;
  void deliver() override;
  bool waitIdle(double ms) override;
  void setWake(std::function<void()> wake) override;

  struct Job;

 private:
  const Result<const CurlLibrary*>& library();

  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<std::shared_ptr<Job>> jobs_;
  Loader load_;
  std::function<void()> wake_;  // guarded by mutex_
  std::once_flag loadOnce_;
  std::optional<Result<const CurlLibrary*>> library_;  // load_'s answer, once it has run
};

}  // namespace stage
