// The raster pool: threads started once, every task run once per batch, a task's failure thrown
// where the batch was run, after the rest have finished; a batch started runs while its caller
// goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "stage/render/raster_pool.h"

namespace {

TEST(RasterPool, RunsEveryTaskOnceAndStartsItsThreadsOnlyOnce) {
  stage::RasterPool pool(3);
  size_t threads = 0;
  for (int batch = 0; batch < 20; ++batch) {
    std::vector<std::atomic<int>> runs(50);
    std::vector<stage::RasterPool::Task> tasks;
    for (auto& r : runs) tasks.push_back([&r] { ++r; });
    pool.run(tasks);
    for (auto& r : runs) ASSERT_EQ(r.load(), 1) << "batch " << batch;
    if (batch == 0) threads = pool.threads();
    EXPECT_EQ(pool.threads(), threads);
  }
  EXPECT_LE(threads, 3u);
}

TEST(RasterPool, AFailedTaskIsThrownOnceTheOthersHaveFinished) {
  stage::RasterPool pool(2);
  std::atomic<int> finished{0};
  std::vector<stage::RasterPool::Task> tasks;
  tasks.push_back([] { throw std::runtime_error("no memory for the image"); });
  for (int i = 0; i < 8; ++i) {
    tasks.push_back([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ++finished;
    });
  }
  EXPECT_THROW(pool.run(tasks), std::runtime_error);
  EXPECT_EQ(finished.load(), 8);
  // The pool is whole after it.
  pool.run({[&] { ++finished; }});
  EXPECT_EQ(finished.load(), 9);
}

TEST(RasterPool, ABatchStartedRunsBesideTheCallerUntilWaitedFor) {
  stage::RasterPool pool(2);
  std::atomic<bool> callerWentOn{false};
  std::atomic<int> finished{0};
  std::vector<stage::RasterPool::Task> tasks;
  for (int i = 0; i < 4; ++i) {
    tasks.push_back([&] {
      for (int spin = 0; spin < 5000 && !callerWentOn; ++spin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (callerWentOn) ++finished;  // only had the caller not waited in start()
    });
  }
  pool.start(tasks);
  callerWentOn = true;
  pool.wait();
  EXPECT_EQ(finished.load(), 4);
  EXPECT_TRUE(pool.finished());

  // A failure is thrown where the batch is waited for; a batch started over one still running
  // waits for it first.
  pool.start({[] { throw std::runtime_error("no memory for the image"); }});
  EXPECT_THROW(pool.wait(), std::runtime_error);
  pool.start({[&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++finished;
  }});
  pool.start({[&] { ++finished; }});
  pool.wait();
  EXPECT_EQ(finished.load(), 6);

  // A failed batch never waited for: the next batch still runs, and its wait throws the failure.
  pool.start({[] { throw std::runtime_error("no memory for the image"); }});
  pool.start({[&] { ++finished; }});
  EXPECT_THROW(pool.wait(), std::runtime_error);
  EXPECT_EQ(finished.load(), 7);
  pool.run({[&] { ++finished; }});
  EXPECT_EQ(finished.load(), 8);
}

}  // namespace
