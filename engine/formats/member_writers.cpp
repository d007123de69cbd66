#include "engine/formats/member_writers.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

// A batch goes to a worker at this many members or bytes; at most this many batches per worker are in
// flight: enough that no worker waits for the extraction, few enough to bound the open files.
constexpr std::size_t kBatchMembers = 16;
constexpr std::size_t kBatchBytes = 1u << 20;
constexpr std::size_t kBatchesPerThread = 2;
// Buffers kept for later members, in bytes of capacity.
constexpr std::size_t kSpareBytes = 32u << 20;

unsigned WriterThreads() { return std::clamp(UsableCores(), 1u, 8u); }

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

int WriteRuns(safefs::AtomicFile& file, const CMemberWriters::Member& member) {
  if (member.source >= 0) return CopyRange(member.source, member.sourceOffset, member.sourceSize, file);
  const unsigned char* data = member.bytes.data();
  bool holes = false;
  const auto write = [&](std::size_t size) {
    if (size == 0) return true;
    const bool written = file.Write(data, size);
    data += size;
    return written;
  };
  if (member.runs.empty()) {
    if (!write(member.bytes.size())) return file.Error() != 0 ? file.Error() : EIO;
  }
  for (const CMemberWriters::Run& run : member.runs) {
    if (!write(run.bytes)) return file.Error() != 0 ? file.Error() : EIO;
    if (run.hole == 0) continue;
    // Passed over, not written: the file system keeps the hole, and the length is set at the end.
    holes = true;
    if (lseek(file.Descriptor(), static_cast<off_t>(run.hole), SEEK_CUR) < 0) return EFBIG;
  }
  if (holes) {
    const off_t length = lseek(file.Descriptor(), 0, SEEK_CUR);
    if (length < 0 || ftruncate(file.Descriptor(), length) != 0) return errno;
  }
  return 0;
}

}  // namespace

CMemberWriters::CMemberWriters(Settled settled, std::size_t bytesInFlight)
    : settled_(std::move(settled)),
      bytesInFlight_(bytesInFlight),
      threads_(WriterThreads()),
      pool_(threads_, ResultOrder::Submission, &CMemberWriters::WriteBatch) {}

CMemberWriters::~CMemberWriters() { Finish(); }

// On a worker: no callback here, the outcomes say what happened.
CMemberWriters::Written CMemberWriters::WriteBatch(Batch& batch) {
  Written written;
  for (Member& member : batch.members) {
    Outcome outcome{member.order, std::move(member.name), std::move(member.target), 0};
    safefs::AtomicFile& file = *member.file;
    outcome.error = WriteRuns(file, member);
    if (outcome.error == 0) {
      // The time is set on the new file before it takes its name; committing keeps it.
      futimens(file.Descriptor(), member.times.data());
      if (!file.Commit()) outcome.error = file.Error() != 0 ? file.Error() : EIO;
    }
    member.file.reset();  // an uncommitted file goes with it
    member.bytes.clear();
    written.buffers.push_back(std::move(member.bytes));
    written.outcomes.push_back(std::move(outcome));
  }
  return written;
}

std::vector<unsigned char> CMemberWriters::Buffer() {
  if (spare_.empty()) return {};
  std::vector<unsigned char> buffer = std::move(spare_.back());
  spare_.pop_back();
  spareBytes_ -= buffer.capacity();
  return buffer;
}

void CMemberWriters::SettleOne() {
  Written written;
  if (batchBytes_.empty() || !pool_.Take(&written, Pool::kWaitForever)) return;
  bytes_ -= batchBytes_.front();
  batchBytes_.pop_front();
  for (auto& buffer : written.buffers) {
    if (spareBytes_ + buffer.capacity() > kSpareBytes) continue;
    spareBytes_ += buffer.capacity();
    spare_.push_back(std::move(buffer));
  }
  // Every target of the batch is free before the first note, so a note's handler sees them settled.
  for (const Outcome& outcome : written.outcomes) targets_.erase(targets_.find(outcome.target));
  for (Outcome& outcome : written.outcomes) settled_(outcome);
}

void CMemberWriters::Submit() {
  if (pending_.members.empty()) return;
  while (!batchBytes_.empty() &&
         (bytes_ + pendingBytes_ > bytesInFlight_ || batchBytes_.size() >= kBatchesPerThread * threads_)) {
    SettleOne();
  }
  bytes_ += pendingBytes_;
  batchBytes_.push_back(pendingBytes_);
  pendingBytes_ = 0;
  pool_.Submit(std::move(pending_));
  pending_ = Batch{};
}

void CMemberWriters::Write(Member member) {
  pendingBytes_ += member.bytes.size();
  targets_.insert(member.target);
  pending_.members.push_back(std::move(member));
  if (pending_.members.size() >= kBatchMembers || pendingBytes_ >= kBatchBytes) Submit();
}

void CMemberWriters::WaitFor(const std::string& target) {
  if (targets_.count(target) == 0) return;
  Submit();
  while (targets_.count(target) != 0) SettleOne();
}

void CMemberWriters::Finish() {
  Submit();
  while (!batchBytes_.empty()) SettleOne();
}
