#include "engine/formats/member_writers.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "platform/winbase/descriptors.h"

namespace {

// A batch goes to a worker at this many members or bytes; at most this many batches per worker are in
// flight: enough that no worker waits for the extraction, few enough to bound the folders held open.
constexpr std::size_t kBatchMembers = 16;
constexpr std::uint64_t kBatchBytes = 1u << 20;
constexpr std::size_t kBatchesPerThread = 2;

// Copies within the system where it can, through a buffer where it cannot (another file system).
int CopyRange(int source, std::uint64_t offset, std::uint64_t size, safefs::AtomicFile& file) {
  auto at = static_cast<off_t>(offset);
  while (size > 0) {
    const ssize_t copied = copy_file_range(source, &at, file.Descriptor(), nullptr, size, 0);
    if (copied > 0) {
      size -= static_cast<std::uint64_t>(copied);
      continue;
    }
    if (copied < 0 && errno == EINTR) continue;
    if (copied == 0) return EIO;  // the source ends early
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    std::vector<unsigned char> buffer(std::min<std::uint64_t>(size, 1u << 20));
    while (size > 0) {
      const ssize_t got = pread(source, buffer.data(), std::min<std::uint64_t>(size, buffer.size()), at);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return got < 0 ? errno : EIO;
      if (!file.Write(buffer.data(), static_cast<std::size_t>(got))) return file.Error() != 0 ? file.Error() : EIO;
      at += got;
      size -= static_cast<std::uint64_t>(got);
    }
  }
  return 0;
}

}  // namespace

CMemberWriters::CMemberWriters(Settled settled)
    : settled_(std::move(settled)),
      threads_(WorkerThreads(WorkerRole::Writers)),
      // A member in flight may hold its folder and its file open: together they take half of what the
      // process has left, so that the placer's folders keep theirs.
      mostInFlight_(TasksForDescriptorsLeft(4, 0, UINT_MAX)),
      pool_(threads_, ResultOrder::Submission, &WriteBatch) {}

CMemberWriters::~CMemberWriters() { Finish(); }

// On a worker: no callback here, the outcomes say what happened.
CMemberWriters::Written CMemberWriters::WriteBatch(Batch& batch) {
  Written written;
  for (Member& member : batch.members) {
    Outcome outcome{std::move(member.name), std::move(member.target), 0};
    safefs::AtomicFile file;  // an uncommitted file goes with it
    if (!file.OpenAt(std::move(member.folder), member.leaf, member.options)) {
      outcome.error = file.Error();
    } else {
      outcome.error = CopyRange(member.source, member.offset, member.size, file);
    }
    if (outcome.error == 0) {
      // The time is set on the new file before it takes its name; committing keeps it.
      futimens(file.Descriptor(), member.times.data());
      if (!file.Commit()) outcome.error = file.Error() != 0 ? file.Error() : EIO;
    }
    written.push_back(std::move(outcome));
  }
  return written;
}

void CMemberWriters::SettleOne() {
  Written written;
  if (batches_ == 0 || !pool_.Take(&written, Pool::kWaitForever)) return;
  --batches_;
  // Every target of the batch is free before the first note, so a note's handler sees them settled.
  for (const Outcome& outcome : written) targets_.erase(targets_.find(outcome.target));
  for (Outcome& outcome : written) settled_(outcome);
}

void CMemberWriters::Submit() {
  if (pending_.members.empty()) return;
  while (batches_ >= kBatchesPerThread * threads_) SettleOne();
  ++batches_;
  pendingBytes_ = 0;
  pool_.Submit(std::move(pending_));
  pending_ = Batch{};
}

void CMemberWriters::Write(Member member) {
  pendingBytes_ += member.size;
  targets_.insert(member.target);
  pending_.members.push_back(std::move(member));
  if (pending_.members.size() >= kBatchMembers || pendingBytes_ >= kBatchBytes || targets_.size() >= mostInFlight_)
    Submit();
  while (targets_.size() >= mostInFlight_ && batches_ > 0) SettleOne();
}

void CMemberWriters::WaitFor(const std::string& target) {
  if (targets_.count(target) == 0) return;
  Submit();
  while (targets_.count(target) != 0) SettleOne();
}

void CMemberWriters::Finish() {
  Submit();
  while (batches_ > 0) SettleOne();
}
