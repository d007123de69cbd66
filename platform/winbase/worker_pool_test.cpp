#include "platform/winbase/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Pool = WorkerPool<int, int>;

// The first task takes long, so it finishes last: the two orders then differ.
int SlowFirst(int& task) {
  if (task == 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return task;
}

std::vector<int> Drain(Pool& pool) {
  std::vector<int> taken;
  int result = 0;
  while (pool.InFlight() > 0)
    if (pool.Take(&result, Pool::kWaitForever)) taken.push_back(result);
  return taken;
}

TEST(WorkerPool, ResultsComeInTheOrderAsked) {
  const std::vector<int> asked = {0, 1, 2, 3, 4, 5, 6, 7};
  {
    Pool pool(4, ResultOrder::Submission, SlowFirst);
    for (int task : asked) pool.Submit(task);
    EXPECT_EQ(Drain(pool), asked);
  }
  {
    Pool pool(2, ResultOrder::Completion, SlowFirst);
    for (int task : asked) pool.Submit(task);
    std::vector<int> taken = Drain(pool);
    EXPECT_EQ(taken.back(), 0);  // the quick later tasks come back first
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, asked);  // and nothing is lost or repeated
  }
}

TEST(WorkerPool, DiscardDropsWhatHasNotStartedAndWaitsForTheRest) {
  std::atomic<int> ran{0};
  Pool pool(1, ResultOrder::Submission, [&](int& task) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++ran;
    return task;
  });
  for (int task = 0; task < 50; ++task) pool.Submit(task);
  int result = 0;
  EXPECT_FALSE(pool.Take(&result, 0));  // nothing is ready at once
  pool.Discard();
  EXPECT_EQ(pool.InFlight(), 0u);
  EXPECT_FALSE(pool.Take(&result, 0));
  EXPECT_LT(ran.load(), 50);
  pool.Submit(7);  // the pool goes on working after a discard
  ASSERT_TRUE(pool.Take(&result, Pool::kWaitForever));
  EXPECT_EQ(result, 7);
}

}  // namespace
