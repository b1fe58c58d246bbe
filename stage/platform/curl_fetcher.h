#pragma once
// The fetcher on libcurl's easy interface, one worker thread a download. Destroying it abandons
// what is in flight and joins every worker.
#include <condition_variable>
#include <mutex>
#include <vector>

#include "stage/platform/fetcher.h"

namespace stage {

class CurlFetcher : public Fetcher {
 public:
  CurlFetcher();
  ~CurlFetcher() override;
  CurlFetcher(const CurlFetcher&) = delete;
  CurlFetcher& operator=(const CurlFetcher&) = delete;

  std::unique_ptr<FetchRequest> start(const std::string& url, const FetchLimits& limits,
                                      FetchDone done) override;
  void deliver() override;
  bool waitIdle(double ms) override;

  struct Job;

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<std::shared_ptr<Job>> jobs_;
  bool curlReady_ = false;
};

}  // namespace stage
