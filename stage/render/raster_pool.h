#pragma once
// Threads that rasterize beside the main thread, started once, at the first batch that can use
// them, and kept for the pool's life: a new screen costs no thread starts.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace stage {

// Threads that rasterize beside the main thread, which works too: for new screens' images and for
// a frame's large blends alike.
inline constexpr size_t kRasterHelpers = 3;

class RasterPool {
 public:
  using Task = std::function<void()>;
  explicit RasterPool(size_t helpers);
  ~RasterPool();
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;

  // Runs every task once, in order of taking, on the helpers and on this thread, and returns once
  // all have finished. The first exception a task throws is thrown here then.
  void run(std::vector<Task> tasks);
  // Hands the tasks to the helpers and returns at once, while this thread goes on with its own
  // work; without helpers they run here before it returns. One batch at a time: a batch still
  // running is waited for first (a failure it had is thrown by the next run() or wait()).
  void start(std::vector<Task> tasks);
  // Whether the batch started has finished (without waiting).
  bool finished();
  // Takes a share of what is left of the batch started and returns once it has finished; the first
  // exception a task threw is thrown here then.
  void wait();
  size_t threads() const { return threads_.size(); }

 private:
  void startOnce();
  void serve();
  bool runOne(std::unique_lock<std::mutex>& lock);
  void hand(std::vector<Task> tasks, std::unique_lock<std::mutex>& lock);
  void waitLocked(std::unique_lock<std::mutex>& lock);

  size_t helpers_;
  bool started_ = false;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::vector<Task> batch_;
  size_t next_ = 0, unfinished_ = 0;
  std::exception_ptr failure_;
  bool stopping_ = false;
};

}  // namespace stage
