#include "stage/render/raster_pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace stage {

RasterPool::RasterPool(size_t helpers) : helpers_(helpers) {}

RasterPool::~RasterPool() {
  {
    std::unique_lock lock(mutex_);
    // Tasks hold what their owner gives them: none may outlive the pool.
    waitLocked(lock);
    failure_ = nullptr;
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void RasterPool::startOnce() {
  if (started_) return;
  started_ = true;
  size_t n = std::min<size_t>(helpers_, std::thread::hardware_concurrency());
  try {
    for (size_t i = 0; i < n; ++i) threads_.emplace_back([this] { serve(); });
  } catch (const std::system_error&) {
    // No more threads to be had: the ones started, or this thread alone, do the work.
  }
}

bool RasterPool::runOne(std::unique_lock<std::mutex>& lock) {
  if (next_ >= batch_.size()) return false;
  const Task& task = batch_[next_++];
  lock.unlock();
  std::exception_ptr failed;
  try {
    task();
  } catch (...) {
    failed = std::current_exception();
  }
  lock.lock();
  if (failed && !failure_) failure_ = failed;
  if (--unfinished_ == 0) finished_.notify_all();
  return true;
}

void RasterPool::serve() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || next_ < batch_.size(); });
    if (stopping_) return;
    runOne(lock);
  }
}

void RasterPool::hand(std::vector<Task> tasks, std::unique_lock<std::mutex>& lock) {
  // A failure of the batch before, never waited for, stays for this batch's wait to throw: the
  // new tasks run all the same.
  waitLocked(lock);
  batch_ = std::move(tasks);
  next_ = 0;
  unfinished_ = batch_.size();
  wake_.notify_all();
}

void RasterPool::waitLocked(std::unique_lock<std::mutex>& lock) {
  while (runOne(lock)) {
  }
  finished_.wait(lock, [&] { return unfinished_ == 0; });
}

void RasterPool::run(std::vector<Task> tasks) {
  if (tasks.empty()) return;
  if (tasks.size() > 1) startOnce();
  std::unique_lock lock(mutex_);
  hand(std::move(tasks), lock);
  waitLocked(lock);
  batch_.clear();
  if (std::exception_ptr failed = std::exchange(failure_, nullptr)) std::rethrow_exception(failed);
}

void RasterPool::start(std::vector<Task> tasks) {
  if (tasks.empty()) return;
  startOnce();
  std::unique_lock lock(mutex_);
  hand(std::move(tasks), lock);
  if (threads_.empty()) waitLocked(lock);
}

bool RasterPool::finished() {
  std::lock_guard lock(mutex_);
  return unfinished_ == 0;
}

void RasterPool::wait() {
  std::unique_lock lock(mutex_);
  waitLocked(lock);
  batch_.clear();
  if (std::exception_ptr failed = std::exchange(failure_, nullptr)) std::rethrow_exception(failed);
}

}  // namespace stage
