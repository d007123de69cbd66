// Worker threads for work that splits into independent tasks: the ZIP kit decodes members and
// compresses chunks on them, the engine tests LHA members. Tasks go in on the calling thread and their
// results come back to it, either in the order the tasks were submitted (so the output never depends
// on timing) or as they finish.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/winbase/worker_threads.h"  // how many threads a pool gets

enum class ResultOrder { Submission, Completion };

template <typename Task, typename Result>
class WorkerPool {
 public:
  // Runs one task on a worker thread. It must not throw: a worker has nobody to hand an exception to.
  using Runner = std::function<Result(Task&)>;
  static constexpr int kWaitForever = -1;

  WorkerPool(unsigned threads, ResultOrder order, Runner run) : order_(order), run_(std::move(run)) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(run_); });
  }
  // Each worker gets a runner of its own, made here by makeRunner: state a task reuses (a decoder's
  // tables) then belongs to one thread without being hidden in thread storage.
  struct RunnerPerWorker {
    std::function<Runner()> makeRunner;
  };
  WorkerPool(unsigned threads, ResultOrder order, const RunnerPerWorker& each) : order_(order) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this, run = each.makeRunner()] { Work(run); });
  }
  // Drops the tasks not yet started and waits for the running ones.
  ~WorkerPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
      queue_.clear();
    }
    taskReady_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Wake-ups are what small tasks cost: a worker is woken only when one is idle, the caller only
  // when it waits.
  void Submit(Task task) {
    auto slot = std::make_shared<Slot>();
    slot->task = std::move(task);
    bool wake;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (order_ == ResultOrder::Submission) submitted_.push_back(slot);
      queue_.push_back(std::move(slot));
      ++inFlight_;
      wake = idle_ > 0;
    }
    if (wake) taskReady_.notify_one();
  }

  // Tasks submitted whose results were not taken yet. Only the calling thread changes it.
  std::size_t InFlight() const { return inFlight_; }

  // The next result (the oldest task's, or the first one finished), waiting at most timeoutMs
  // (kWaitForever, or 0 to only look); false when none is ready.
  bool Take(Result* out, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto ready = [this] { return inFlight_ == 0 || Next() != nullptr; };
    if (!ready() && timeoutMs != 0) {
      callerWaiting_ = true;
      if (timeoutMs < 0) {
        resultReady_.wait(lock, ready);
      } else {
        resultReady_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
      }
      callerWaiting_ = false;
    }
    std::shared_ptr<Slot> slot = Next();
    if (!slot) return false;
    if (order_ == ResultOrder::Submission) {
      submitted_.pop_front();
    } else {
      finished_.pop_front();
    }
    --inFlight_;
    *out = std::move(slot->result);
    return true;
  }

  // Forgets every task: those not started are dropped, the running ones are waited for.
  void Discard() {
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.clear();
    callerWaiting_ = true;
    resultReady_.wait(lock, [this] { return running_ == 0; });
    callerWaiting_ = false;
    submitted_.clear();
    finished_.clear();
    inFlight_ = 0;
  }

 private:
  struct Slot {
    Task task;
    Result result{};
    bool done = false;
  };

  // The slot whose result Take hands out next, when it is ready. Called with the lock held.
  std::shared_ptr<Slot> Next() const {
    if (order_ == ResultOrder::Completion) return finished_.empty() ? nullptr : finished_.front();
    return !submitted_.empty() && submitted_.front()->done ? submitted_.front() : nullptr;
  }

  void Work(const Runner& run) {
    for (;;) {
      std::shared_ptr<Slot> slot;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ++idle_;
        taskReady_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty()) return;
        slot = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
      }
      // What the task holds (a member's file, its folder) goes before the result is handed out: a
      // caller bounding what is open by the results it took must find it closed.
      Result result = [&] {
        Task task = std::move(slot->task);
        return run(task);
      }();
      bool wake;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        slot->result = std::move(result);
        slot->done = true;
        if (order_ == ResultOrder::Completion) finished_.push_back(slot);
        // In submission order only the oldest task's end can be what the caller waits for (or the
        // last running one's, for Discard): small tasks finishing behind a long one wake nobody.
        wake = callerWaiting_ && (order_ == ResultOrder::Completion || running_ == 0 || submitted_.front() == slot);
      }
      if (wake) resultReady_.notify_one();
    }
  }

  const ResultOrder order_;
  const Runner run_;  // shared by the workers, unless each has its own
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable taskReady_, resultReady_;
  std::deque<std::shared_ptr<Slot>> queue_;      // not started yet
  std::deque<std::shared_ptr<Slot>> submitted_;  // in submission order, until taken
  std::deque<std::shared_ptr<Slot>> finished_;   // in completion order, until taken
  std::size_t inFlight_ = 0;
  unsigned idle_ = 0;
  unsigned running_ = 0;
  bool callerWaiting_ = false;
  bool closing_ = false;
};
