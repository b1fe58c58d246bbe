#include "stage/platform/curl_fetcher.h"

#include <SDL_thread.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "stage/core/guarded.h"
#include "stage/platform/address_for_log.h"
#include "stage/platform/curl_library.h"

namespace stage {

struct CurlFetcher::Job {
  std::string url;
  FetchLimits limits;
  std::atomic<bool> abandoned{false};
  std::atomic<size_t> received{0}, expected{0};
  std::string body;
  std::string failure;    // empty when the download succeeded
  bool finished = false;  // guarded by the fetcher's mutex
  FetchDone done;         // touched on the caller's thread only
  std::thread worker;
};

namespace {

size_t keepBytes(char* data, size_t size, size_t count, void* user) {
  auto* job = static_cast<CurlFetcher::Job*>(user);
  size_t n = size * count;
  if (job->body.size() + n > job->limits.maxBytes) {
    job->failure = "larger than " + std::to_string(job->limits.maxBytes) + " bytes";
    return 0;  // curl ends the transfer with a write error
  }
  job->body.append(data, n);
  return n;
}

int followProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* job = static_cast<CurlFetcher::Job*>(user);
  job->expected = static_cast<size_t>(total > 0 ? total : 0);
  job->received = static_cast<size_t>(now > 0 ? now : 0);
  return job->abandoned.load() ? 1 : 0;
}

void download(const CurlLibrary& lib, CurlFetcher::Job& job) {
  CURL* curl = lib.easyInit();
  if (!curl) {
    job.failure = "libcurl cannot start a transfer";
    return;
  }
  char message[CURL_ERROR_SIZE] = {0};
  lib.easySetopt(curl, CURLOPT_URL, job.url.c_str());
  // Only the web: no file://, no other scheme, not even through a redirect.
  lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easySetopt(curl, CURLOPT_MAXREDIRS, job.limits.maxRedirects);
  lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.limits.connectTimeoutMs);
  lib.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, job.limits.lowSpeedBytesPerSecond);
  lib.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, job.limits.lowSpeedSeconds);
  lib.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxBytes));
  lib.easySetopt(curl, CURLOPT_FAILONERROR, 1L);
  lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals are the process's, not a worker's
  lib.easySetopt(curl, CURLOPT_ERRORBUFFER, message);
  lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, keepBytes);
  lib.easySetopt(curl, CURLOPT_WRITEDATA, &job);
  lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, followProgress);
  lib.easySetopt(curl, CURLOPT_XFERINFODATA, &job);
  CURLcode code = lib.easyPerform(curl);
  if (code == CURLE_FILESIZE_EXCEEDED)
    job.failure = "larger than " + std::to_string(job.limits.maxBytes) + " bytes";
  if (code != CURLE_OK && job.failure.empty())
    job.failure = message[0] ? message : lib.easyStrerror(code);
  lib.easyCleanup(curl);
  if (!job.failure.empty()) job.body.clear();
}

class CurlRequest : public FetchRequest {
 public:
  explicit CurlRequest(std::shared_ptr<CurlFetcher::Job> job) : job_(std::move(job)) {}
  ~CurlRequest() override {
    job_->abandoned = true;
    job_->done = nullptr;
  }
  FetchProgress progress() const override { return {job_->received, job_->expected}; }

 private:
  std::shared_ptr<CurlFetcher::Job> job_;
};

}  // namespace

CurlFetcher::CurlFetcher(Loader load) : load_(load ? load : &CurlLibrary::load) {}

CurlFetcher::~CurlFetcher() {
  std::vector<std::shared_ptr<Job>> jobs;
  {
    std::lock_guard lock(mutex_);
    jobs.swap(jobs_);
  }
  for (auto& job : jobs) {
    job->abandoned = true;
    if (job->worker.joinable()) job->worker.join();
  }
}

std::unique_ptr<FetchRequest> CurlFetcher::start(const std::string& url, const FetchLimits& limits,
                                                 FetchDone done) {
  auto job = std::make_shared<Job>();
  job->url = url;
  job->limits = limits;
  job->done = std::move(done);
  std::lock_guard lock(mutex_);
  jobs_.push_back(job);
  Job* raw = job.get();
  try {
    job->worker = std::thread([this, raw] {
      try {
        const Result<const CurlLibrary*>& curl = library();
        if (curl) {
          download(*curl.value(), *raw);
        } else {
          raw->failure = curl.error().describe();
        }
      } catch (...) {  // out of memory for the body: the download fails, not the program
        raw->body.clear();
        raw->failure = currentFailure();
      }
      // SDL keeps what it notes for a thread it did not start (a library not found) until told.
      SDL_TLSCleanup();
      std::lock_guard lock(mutex_);
      raw->finished = true;
      finished_.notify_all();
      if (wake_) wake_();
    });
  } catch (...) {  // no thread for it: finished at once, as failed
    job->failure = "the download could not start: " + currentFailure();
    job->finished = true;
  }
  return std::make_unique<CurlRequest>(job);
}

void CurlFetcher::deliver() {
  std::vector<std::shared_ptr<Job>> ready;
  {
    std::lock_guard lock(mutex_);
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      if ((*it)->finished) {
        ready.push_back(std::move(*it));
        it = jobs_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& job : ready) {
    if (job->worker.joinable()) job->worker.join();
    if (job->abandoned || !job->done) continue;
    // Moved out first: the callback may drop its request, which clears `done`.
    FetchDone done = std::move(job->done);
    if (job->failure.empty()) {
      done(std::move(job->body));
    } else {
      done(Error{addressForLog(job->url), 0, job->failure});
    }
  }
}

const Result<const CurlLibrary*>& CurlFetcher::library() {
  // Every worker comes here before it touches curl, so its global set-up runs beside no thread
  // that uses it.
  std::call_once(loadOnce_, [this] { library_.emplace(load_()); });
  return *library_;
}

void CurlFetcher::setWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

bool CurlFetcher::waitIdle(double ms) {
  std::unique_lock lock(mutex_);
  auto busy = [this] {
    for (auto& job : jobs_)
      if (!job->finished && !job->abandoned) return true;
    return false;
  };
  return finished_.wait_for(lock, std::chrono::duration<double, std::milli>(ms),
                            [&] { return !busy(); });
}

}  // namespace stage
