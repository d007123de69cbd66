#include "engine/formats/member_writers.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <memory>
#include <utility>

#include "platform/winbase/descriptors.h"

namespace {

// A batch goes to a worker at this many members or bytes; at most this many batches per worker are in
// flight. The outcomes are taken in order, so a slow batch at the head holds the extraction while the
// other workers end theirs: room for several each keeps them busy meanwhile (two each left them idle
// half the time). The members in flight stay bounded by the descriptors left as well.
constexpr std::size_t kBatchMembers = 16;
constexpr std::uint64_t kBatchBytes = 1u << 20;
constexpr std::size_t kBatchesPerThread = 8;

constexpr std::size_t kCopyBuffer = 1u << 20;

bool Refused(int error) { return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// Copies within the system while it can; onto another file system, where it cannot, the system still
// moves the bytes from file to file (one copy, not two through a buffer), and where it cannot do that
// either they go through a buffer. One member at a time asks whether the copy within works; after a
// refusal every later member of the extraction goes on without asking again.
int CopyRange(int source, std::uint64_t offset, std::uint64_t size, safefs::AtomicFile& file,
              std::atomic<CMemberWriters::Copying>& copying, std::unique_ptr<unsigned char[]>& buffer) {
  using Copying = CMemberWriters::Copying;
  auto at = static_cast<off_t>(offset);
  Copying seen = copying.load(std::memory_order_relaxed);
  const bool asking = seen == Copying::Unknown && size > 0 &&
                      copying.compare_exchange_strong(seen, Copying::Asking, std::memory_order_relaxed);
  while ((asking || seen == Copying::InSystem) && size > 0) {
    const ssize_t copied = copy_file_range(source, &at, file.Descriptor(), nullptr, size, 0);
    if (copied > 0) {
      if (asking) copying.store(Copying::InSystem, std::memory_order_relaxed);
      size -= static_cast<std::uint64_t>(copied);
      continue;
    }
    const int error = copied == 0 ? EIO : errno;  // 0: the source ends early
    if (copied < 0 && error == EINTR) continue;
    if (!Refused(error)) {
      // Whether the system copies here is still open: the next member asks.
      Copying open = Copying::Asking;
      if (asking) copying.compare_exchange_strong(open, Copying::Unknown, std::memory_order_relaxed);
      return error;
    }
    seen = Copying::Sending;
    copying.store(seen, std::memory_order_relaxed);
    break;
  }
  // Members written while another one asks are sent too.
  while (seen != Copying::Buffered && size > 0) {
    const ssize_t sent = sendfile(file.Descriptor(), source, &at, std::min<std::uint64_t>(size, 1u << 30));
    if (sent > 0) {
      size -= static_cast<std::uint64_t>(sent);
      continue;
    }
    const int error = sent == 0 ? EIO : errno;
    if (sent < 0 && error == EINTR) continue;
    if (!Refused(error)) return error;
    seen = Copying::Buffered;
    copying.store(seen, std::memory_order_relaxed);
  }
  if (size == 0) return 0;
  // The worker's own buffer, made on its first need; it is written before it is read, so not cleared.
  if (!buffer) buffer = std::make_unique_for_overwrite<unsigned char[]>(kCopyBuffer);
  while (size > 0) {
    const ssize_t got = pread(source, buffer.get(), std::min<std::uint64_t>(size, kCopyBuffer), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : EIO;
    if (!file.Write(buffer.get(), static_cast<std::size_t>(got))) return file.Error() != 0 ? file.Error() : EIO;
    at += got;
    size -= static_cast<std::uint64_t>(got);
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
      pool_(threads_, ResultOrder::Submission, Pool::RunnerPerWorker{[this] {
              return [this, buffer = std::make_shared<std::unique_ptr<unsigned char[]>>()](Batch& batch) {
                return WriteBatch(batch, *buffer);
              };
            }}) {}

CMemberWriters::~CMemberWriters() { Finish(); }

// On a worker: no callback here, the outcomes say what happened.
CMemberWriters::Written CMemberWriters::WriteBatch(Batch& batch, std::unique_ptr<unsigned char[]>& buffer) {
  Written written;
  for (Member& member : batch.members) {
    Outcome outcome{std::move(member.name), std::move(member.target), 0};
    safefs::AtomicFile file;  // an uncommitted file goes with it
    if (!safefs::OpenMemberFile(file, std::move(member.folder), member.leaf, member.metadata)) {
      outcome.error = file.Error();
    } else {
      outcome.error = CopyRange(member.source, member.offset, member.size, file, copying_, buffer);
    }
    if (outcome.error == 0 && !safefs::CommitMemberFile(file, member.metadata))
      outcome.error = file.Error() != 0 ? file.Error() : EIO;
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
