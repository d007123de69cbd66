#include "platform/winbase/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Pool = WorkerPool<int, int>;

// A count that one thread raises and another waits for: the tests order the workers by what has
// happened, never by how long something takes.
class Count {
 public:
  void Raise() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++value_;
    }
    changed_.notify_all();
  }
  // A pool that breaks its promise would leave the wait standing, so it gives up after a minute and
  // the test's own checks report what went wrong.
  void WaitUntil(int value) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::minutes(1), [&] { return value_ >= value; });
  }
  int Value() {
    std::lock_guard<std::mutex> lock(mutex_);
    return value_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int value_ = 0;
};

std::vector<int> Drain(Pool& pool, Count* taken = nullptr) {
  std::vector<int> results;
  int result = 0;
  while (pool.InFlight() > 0) {
    if (!pool.Take(&result, Pool::kWaitForever)) continue;
    results.push_back(result);
    if (taken) taken->Raise();
  }
  return results;
}

TEST(WorkerPool, ResultsComeInTheOrderAsked) {
  const std::vector<int> asked = {0, 1, 2, 3, 4, 5, 6, 7};
  const int later = static_cast<int>(asked.size()) - 1;
  {
    // The first task ends only after every later one has: they still come back behind it.
    Count ran;
    Pool pool(4, ResultOrder::Submission, [&](int& task) {
      if (task == 0)
        ran.WaitUntil(later);
      else
        ran.Raise();
      return task;
    });
    for (int task : asked) pool.Submit(task);
    EXPECT_EQ(Drain(pool), asked);
  }
  {
    // The first task ends only once every later result has been taken: they come back first.
    Count taken;
    Pool pool(2, ResultOrder::Completion, [&](int& task) {
      if (task == 0) taken.WaitUntil(later);
      return task;
    });
    for (int task : asked) pool.Submit(task);
    std::vector<int> results = Drain(pool, &taken);
    EXPECT_EQ(results.back(), 0);
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, asked);  // and nothing is lost or repeated
  }
}

// A task that counts itself when it is destroyed without having run: a dropped one.
struct CountedTask {
  int value = 0;
  std::shared_ptr<Count> dropped;  // null once moved from or run

  CountedTask() = default;
  CountedTask(int v, std::shared_ptr<Count> d) : value(v), dropped(std::move(d)) {}
  CountedTask(CountedTask&& other) noexcept = default;
  CountedTask& operator=(CountedTask&& other) noexcept = default;
  ~CountedTask() {
    if (dropped) dropped->Raise();
  }
};

TEST(WorkerPool, DiscardDropsWhatHasNotStartedAndWaitsForTheRest) {
  using CountedPool = WorkerPool<CountedTask, int>;
  constexpr int kTasks = 50;
  auto dropped = std::make_shared<Count>();
  Count started, ran;
  // One worker, held in the first task until the others are dropped: none of them can start.
  CountedPool pool(1, ResultOrder::Completion, [&](CountedTask& task) {
    task.dropped.reset();
    started.Raise();
    if (task.value == 0) dropped->WaitUntil(kTasks - 1);
    ran.Raise();
    return task.value;
  });
  for (int task = 0; task < kTasks; ++task) pool.Submit(CountedTask(task, dropped));
  started.WaitUntil(1);
  int result = 0;
  EXPECT_FALSE(pool.Take(&result, 0));  // nothing is ready at once
  pool.Discard();
  EXPECT_EQ(started.Value(), 1);
  EXPECT_EQ(ran.Value(), 1);  // the running task was waited for
  EXPECT_EQ(dropped->Value(), kTasks - 1);
  EXPECT_EQ(pool.InFlight(), 0u);
  EXPECT_FALSE(pool.Take(&result, 0));
  pool.Submit(CountedTask(7, nullptr));  // the pool goes on working after a discard
  ASSERT_TRUE(pool.Take(&result, CountedPool::kWaitForever));
  EXPECT_EQ(result, 7);
  EXPECT_EQ(ran.Value(), 2);
}

// What a task holds (a file it opened) is let go before its result is handed out, in either order:
// a caller that bounds what is open by the results it took never finds more open than it counted.
TEST(WorkerPool, ATaskIsGoneBeforeItsResultIsHandedOut) {
  struct Steps {
    std::mutex mutex;
    std::vector<std::string> seen;
    void Note(std::string step) {
      std::lock_guard<std::mutex> lock(mutex);
      seen.push_back(std::move(step));
    }
  };
  struct Held {
    std::shared_ptr<Steps> steps;
    Held() = default;
    explicit Held(std::shared_ptr<Steps> s) : steps(std::move(s)) {}
    Held(Held&&) noexcept = default;
    Held& operator=(Held&&) noexcept = default;
    ~Held() {
      if (steps) steps->Note("task gone");
    }
  };
  struct Handed {
    std::shared_ptr<Steps> steps;
    Handed() = default;
    explicit Handed(std::shared_ptr<Steps> s) : steps(std::move(s)) {}
    Handed(Handed&&) noexcept = default;
    // The worker stores a result where the caller takes it from by this assignment.
    Handed& operator=(Handed&& other) noexcept {
      steps = std::move(other.steps);
      if (steps) steps->Note("result stored");
      return *this;
    }
  };
  for (const ResultOrder order : {ResultOrder::Submission, ResultOrder::Completion}) {
    auto steps = std::make_shared<Steps>();
    {
      WorkerPool<Held, Handed> pool(1, order, [](Held& task) { return Handed(task.steps); });
      pool.Submit(Held(steps));
      Handed result;
      ASSERT_TRUE(pool.Take(&result, WorkerPool<Held, Handed>::kWaitForever));
    }
    std::lock_guard<std::mutex> lock(steps->mutex);
    ASSERT_FALSE(steps->seen.empty());
    EXPECT_EQ(steps->seen.front(), "task gone");
  }
}

// A runner made per worker is that worker's alone: its state never meets a second thread.
TEST(WorkerPool, EachWorkerKeepsARunnerOfItsOwn) {
  struct Seen {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
  };
  std::vector<std::shared_ptr<Seen>> made;
  {
    Pool pool(3, ResultOrder::Submission, Pool::RunnerPerWorker{[&] {
                auto seen = std::make_shared<Seen>();
                made.push_back(seen);
                return Pool::Runner([seen](int& task) {
                  std::lock_guard<std::mutex> lock(seen->mutex);
                  if (std::find(seen->threads.begin(), seen->threads.end(), std::this_thread::get_id()) ==
                      seen->threads.end())
                    seen->threads.push_back(std::this_thread::get_id());
                  return task * 2;
                });
              }});
    for (int i = 0; i < 300; ++i) pool.Submit(i);
    const std::vector<int> results = Drain(pool);
    ASSERT_EQ(results.size(), 300u);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(results[i], 2 * i);
  }
  ASSERT_EQ(made.size(), 3u);
  for (const auto& seen : made) EXPECT_LE(seen->threads.size(), 1u);
}
}  // namespace
