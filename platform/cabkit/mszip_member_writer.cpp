/*
 * Passes folder members from a caller to one writing thread and back through two queues under a
 * single mutex. A member moves from the waiting queue into the thread's hands, then to the written
 * queue, and counts as in hand until the caller takes it. Descriptors are neither opened nor
 * closed here.
 */
#include "platform/cabkit/mszip_member_writer.h"

#include <exception>

namespace cabkit {
namespace {

// Members in hand at a time, each with its file open.
constexpr std::size_t kInHand = 16;
// Members given before a sleeping writer is woken.
constexpr std::size_t kWakeAt = 4;

}  // namespace

MszipMemberWriter::~MszipMemberWriter() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    stop_ = true;
  }
  writerWakes_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void MszipMemberWriter::Write(MemberWrite& write) {
  write.ok = write.folder->Copy(write.offset, write.length, write.descriptor);
  if (!write.ok) {
    write.error = write.folder->Error();
    write.writeError = write.folder->WriteError();
  }
}

void MszipMemberWriter::Give(MemberWrite write) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!thread_.joinable() && !noThread_) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::exception&) {
      noThread_ = true;
    }
  }
  // noThread_ can only be set by the first Give, while waiting_ is still empty, so writing here
  // keeps the order.
  if (noThread_) {
    lock.unlock();
    Write(write);
    lock.lock();
    written_.push_back(std::move(write));
    return;
  }
  waiting_.push_back(std::move(write));
  if (waiting_.size() >= kWakeAt) writerWakes_.notify_one();
}

std::size_t MszipMemberWriter::InHandLocked() const { return waiting_.size() + written_.size() + (writing_ ? 1 : 0); }

bool MszipMemberWriter::Full() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return InHandLocked() >= kInHand;
}

std::size_t MszipMemberWriter::InHand() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return InHandLocked();
}

void MszipMemberWriter::TakeWritten(std::deque<MemberWrite>& done, bool wait) {
  done.clear();
  std::unique_lock<std::mutex> lock(mutex_);
  if (wait) {
    // Half of what is in hand, so that the next wait comes a good while later.
    const std::size_t inHand = InHandLocked();
    // With 16 in hand the caller waits for 8, with 1 for that one, and with 0 not at all.
    callerWantsWritten_ = inHand == 0 ? 0 : (inHand + 1) / 2;
    callerWaits_ = true;
    writerWakes_.notify_one();  // it may sleep on fewer members than wake it otherwise
    callerWakes_.wait(lock, [this] { return written_.size() >= callerWantsWritten_; });
    callerWaits_ = false;
  }
  done.swap(written_);
}

void MszipMemberWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    writerWakes_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    // stop_ alone does not end the loop: members still waiting are written first.
    if (waiting_.empty()) return;
    MemberWrite write = std::move(waiting_.front());
    waiting_.pop_front();
    writing_ = true;
    // The copy runs unlocked so that Give and Full are not held up; writing_ keeps the member
    // counted while it is in neither queue.
    lock.unlock();
    Write(write);
    lock.lock();
    writing_ = false;
    written_.push_back(std::move(write));
    if (callerWaits_ && written_.size() >= callerWantsWritten_) callerWakes_.notify_one();
  }
}

}  // namespace cabkit
