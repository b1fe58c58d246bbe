#pragma once
// The fetcher on libcurl's easy interface, one worker thread a download. libcurl is loaded when
// the first download starts; without it every download fails, naming the library. Destroying the
// fetcher abandons what is in flight and joins every worker.
#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

#include "stage/platform/fetcher.h"

namespace stage {

struct CurlLibrary;

class CurlFetcher : public Fetcher {
 public:
  using Loader = Result<const CurlLibrary*> (*)();
  // `load` defaults to CurlLibrary::load; it is called on the thread of the first start().
  explicit CurlFetcher(Loader load = nullptr);
  ~CurlFetcher() override;
  CurlFetcher(const CurlFetcher&) = delete;
  CurlFetcher& operator=(const CurlFetcher&) = delete;

  std::unique_ptr<FetchRequest> start(const std::string& url, const FetchLimits& limits,
                                      FetchDone done) override;
  void deliver() override;
  bool waitIdle(double ms) override;
  void prepare() override;
  void setWake(std::function<void()> wake) override;

  struct Job;

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<std::shared_ptr<Job>> jobs_;
  Loader load_;
  std::function<void()> wake_;  // guarded by mutex_
  bool loaded_ = false;         // load_ has been asked; then curl_ or curlFailure_
  std::future<Result<const CurlLibrary*>> preparing_;  // load_, running ahead of the first start
  const CurlLibrary* curl_ = nullptr;
  std::string curlFailure_;
};

}  // namespace stage
