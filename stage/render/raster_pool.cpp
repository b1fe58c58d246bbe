#include "stage/render/raster_pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace stage {

RasterPool::RasterPool(size_t helpers) : helpers_(helpers) {}

RasterPool::~RasterPool() {
  {
    std::lock_guard lock(mutex_);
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
  if (!batch_ || next_ >= batch_->size()) return false;
  const Task& task = (*batch_)[next_++];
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
    wake_.wait(lock, [&] { return stopping_ || (batch_ && next_ < batch_->size()); });
    if (stopping_) return;
    runOne(lock);
  }
}

void RasterPool::run(const std::vector<Task>& tasks) {
  if (tasks.empty()) return;
  if (tasks.size() > 1) startOnce();
  std::unique_lock lock(mutex_);
  batch_ = &tasks;
  next_ = 0;
  unfinished_ = tasks.size();
  failure_ = nullptr;
  wake_.notify_all();
  while (runOne(lock)) {
  }
  finished_.wait(lock, [&] { return unfinished_ == 0; });
  batch_ = nullptr;
  if (std::exception_ptr failed = std::exchange(failure_, nullptr)) std::rethrow_exception(failed);
}

}  // namespace stage
