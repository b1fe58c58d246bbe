#pragma once
// Downloads on a worker, reported back on the stage's thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "stage/core/result.h"

namespace stage {

// No cap on the whole transfer: a school's slow line still delivers a large file, and only one
// that has all but stopped is given up.
struct FetchLimits {
  long connectTimeoutMs = 2000;
  long lowSpeedBytesPerSecond = 20 * 1024;  // given up when slower than this ...
  long lowSpeedSeconds = 5;                 // ... for this long
  long maxRedirects = 3;
  size_t maxBytes = 32u << 20;
};

struct FetchProgress {
  size_t received = 0;
  size_t expected = 0;  // 0 until the server tells the size
};

using FetchDone = std::function<void(Result<std::string> body)>;

// Dropping it abandons the download: its callback never runs.
class FetchRequest {
 public:
  virtual ~FetchRequest() = default;
  virtual FetchProgress progress() const = 0;  // from any thread
};

class Fetcher {
 public:
  virtual ~Fetcher() = default;
  // http and https only. `done` runs from a later deliver(), on the caller's thread.
  virtual std::unique_ptr<FetchRequest> start(const std::string& url, const FetchLimits& limits,
                                              FetchDone done) = 0;
  // Runs the callbacks of the downloads that have finished; the stage calls it on every tick.
  virtual void deliver() = 0;
  // Blocks until no download is in flight, or `ms` of real time have passed; true when none is.
  // For hosts on a manual clock (the driver), so that scripts see the same outcome every run.
  virtual bool waitIdle(double ms) = 0;
  // Called from a worker as each download finishes, so that a host asleep until its next frame
  // delivers it at once; none: nothing is called.
  virtual void setWake(std::function<void()> wake) { (void)wake; }
};

}  // namespace stage
