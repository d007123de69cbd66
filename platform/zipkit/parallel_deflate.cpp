#include "platform/zipkit/parallel_deflate.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/winbase/descriptors.h"
#include "platform/zipkit/deflate64_encoder.h"
#include "platform/zipkit/deflate_splice.h"

namespace zipkit {
namespace {

std::atomic<MemberReader> memberReader{pread};

// libdeflate's compressor, kept per worker thread: at the same level it takes about half of zlib's
// time. It takes no history, so each chunk of a larger member is deflated on its own, which costs such
// members about 0.1% of their size. Its levels 1-9 are ours.
class ThreadDeflater {
 public:
  ~ThreadDeflater() { libdeflate_free_compressor(compressor_); }
  libdeflate_compressor* Get(int level) {
    if (level_ != level) {
      libdeflate_free_compressor(compressor_);
      compressor_ = libdeflate_alloc_compressor(level);
      level_ = compressor_ != nullptr ? level : -1;
    }
    return compressor_;
  }

 private:
  libdeflate_compressor* compressor_ = nullptr;
  int level_ = -1;
};

// A buffer kept per worker thread and grown as needed, never cleared: a chunk fills what it uses, and
// zeroing a fresh megabyte for every chunk cost as much as reading it.
class ThreadBuffer {
 public:
  std::uint8_t* Get(std::size_t n) {
    if (n > capacity_) {
      bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(n);
      capacity_ = n;
    }
    return bytes_.get();
  }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t capacity_ = 0;
};

// The compressed bytes go into the worker's scratch buffer first, so the result is allocated at its
// real size instead of the bound. A chunk that others follow ends byte-aligned, in a block not the last.
void DeflateChunk(int level, const std::uint8_t* data, std::size_t length, bool last, std::vector<std::uint8_t>* out) {
  thread_local ThreadDeflater deflater;
  thread_local ThreadBuffer scratch;
  libdeflate_compressor* compressor = deflater.Get(level);
  if (compressor == nullptr) throw std::bad_alloc();
  const std::size_t bound = libdeflate_deflate_compress_bound(compressor, length);
  std::uint8_t* buffer = scratch.Get(bound);
  out->assign(buffer, buffer + libdeflate_deflate_compress(compressor, data, length, buffer, bound));
  // The stream decodes, being libdeflate's: only memory can fail its walk.
  if (!last && !EndOnByteForMore(out)) throw std::bad_alloc();
}

// What a task weighs against the budget: its bytes, and something for the task itself, so that tens of
// thousands of empty files do not all go in flight at once.
std::size_t CostOf(const ChunkTask& task) { return task.length + 4096; }

// A chunk's place between the one before it and the one after, in its member: whatever happens to
// the chunk, it waits for the one before (so bytes are handed on in file order) and hands on its
// own bytes, or its failure.
class ChunkLink {
 public:
  explicit ChunkLink(const ChunkTask& task) : task_(task) {}
  ~ChunkLink() {
    if (!taken_) Take(nullptr, 0);
    if (!handedOn_ && !task_.last) task_.file->HandOn(task_.offset + task_.length, nullptr, 0, true);
  }
  ChunkLink(const ChunkLink&) = delete;
  ChunkLink& operator=(const ChunkLink&) = delete;

  // The n bytes before the chunk; false when the chunk before failed.
  bool Take(std::uint8_t* history, std::size_t n) {
    taken_ = true;
    return task_.offset == 0 || task_.file->TakeHistory(task_.offset, history, n);
  }
  // The last n bytes of the chunk, ending at end.
  void HandOn(const std::uint8_t* end, std::size_t n) {
    handedOn_ = true;
    if (!task_.last) task_.file->HandOn(task_.offset + task_.length, end - n, n, false);
  }

 private:
  const ChunkTask& task_;
  bool taken_ = false;
  bool handedOn_ = false;
};

void Compress(const ChunkTask& task, ChunkResult* result) {
  thread_local ThreadBuffer inputBuffer;
  const std::size_t window = task.codec == Codec::Deflate64 ? kDeflate64Window : 0;
  const std::size_t history = static_cast<std::size_t>(std::min<std::uint64_t>(window, task.offset));
  ChunkLink link(task);
  std::uint8_t* input = inputBuffer.Get(history + task.length);
  result->error = task.length == 0 ? 0 : task.file->ReadAt(task.offset, input + history, task.length);
  // Read before waiting, so the chunks of one member are read side by side.
  if (!link.Take(input, history) && result->error == 0) result->error = EIO;
  if (result->error != 0) return;
  link.HandOn(input + history + task.length, std::min(window, history + task.length));
  // Every earlier chunk has read its bytes by now: the last one sees the file as the reading left it.
  if (task.last && task.length > 0) result->changed = task.file->ChangedSinceListed();
  const std::uint8_t* data = input + history;
  result->inputLength = task.length;
  result->crc32 = libdeflate_crc32(0, data, task.length);  // four times zlib's speed here
  switch (task.codec) {
    case Codec::Store:
      result->data.assign(data, data + task.length);
      break;
    case Codec::Deflate:
      DeflateChunk(task.level, data, task.length, task.last, &result->data);
      break;
    case Codec::Deflate64:
      Deflate64EncodeChunk(task.level, {input, history}, {data, task.length}, task.last, &result->data);
      break;
  }
  if (task.codec != Codec::Store && task.offset == 0 && task.last && result->data.size() >= task.length) {
    result->data.assign(data, data + task.length);
    result->stored = true;
  }
  if (task.aesPassword != nullptr) {
    auto aes = std::make_unique<zipcrypto::WinZipAes>();
    if (!aes->InitEncrypt(*task.aesPassword, task.aesStrength)) return;
    aes->Encrypt(result->data.data(), result->data.size());
    result->aes = std::move(aes);
  }
}

}  // namespace

MemberReader SetMemberReader(MemberReader reader) { return memberReader.exchange(reader); }

MemberFile::~MemberFile() {
  if (fd_ >= 0) close(fd_);
}

int MemberFile::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t n) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!tried_) {
      tried_ = true;
      fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd_ < 0) openError_ = errno;
    }
    if (fd_ < 0) return openError_;
  }
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = memberReader.load()(fd_, buffer + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return EIO;  // the file shrank since it was listed
    done += static_cast<std::size_t>(got);
  }
  return 0;
}

bool MemberFile::TakeHistory(std::uint64_t offset, std::uint8_t* history, std::size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  handedOn_.wait(lock, [&] { return handedEnd_ == offset; });
  if (handedFailed_ || handed_.size() < n) return false;
  if (n > 0) std::memcpy(history, handed_.data() + handed_.size() - n, n);
  return true;
}

void MemberFile::HandOn(std::uint64_t end, const std::uint8_t* bytes, std::size_t n, bool failed) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // One cell does: this chunk took what the one before handed on, and the chunk after takes this
    // before it hands on its own.
    handed_.assign(bytes, bytes + (failed ? 0 : n));
    handedFailed_ = failed;
    handedEnd_ = end;
  }
  handedOn_.notify_all();
}

bool MemberFile::ChangedSinceListed() {
  std::lock_guard<std::mutex> lock(mutex_);
  struct stat now {};
  if (fd_ < 0 || ::fstat(fd_, &now) != 0) return true;
  return now.st_dev != listed_.st_dev || now.st_ino != listed_.st_ino || now.st_size != listed_.st_size ||
         now.st_mtim.tv_sec != listed_.st_mtim.tv_sec || now.st_mtim.tv_nsec != listed_.st_mtim.tv_nsec;
}

// The writer keeps the archive, and a volume or the archive it copies from, open beside the members'
// files; a few more are left to whatever else the process opens meanwhile.
constexpr unsigned kDescriptorsKept = 8;

ChunkCompressor::ChunkCompressor(unsigned threads)
    : byteBudget_(4 * kChunkSize * WorkerThreads(WorkerRole::EveryCore, threads) + kChunkSize),
      taskBudget_(256 * WorkerThreads(WorkerRole::EveryCore, threads)),
      fileBudget_(TasksForDescriptorsLeft(1, kDescriptorsKept, static_cast<unsigned>(taskBudget_))),
      pool_(WorkerThreads(WorkerRole::EveryCore, threads), ResultOrder::Submission, Run) {}

bool ChunkCompressor::HasRoom(bool startsFile) const {
  return bytesInFlight_ < byteBudget_ && costs_.size() < taskBudget_ && (!startsFile || filesInFlight_ < fileBudget_);
}

void ChunkCompressor::Submit(ChunkTask task) {
  const bool file = task.file != nullptr;
  costs_.push_back({CostOf(task), file && task.last});
  bytesInFlight_ += costs_.back().bytes;
  if (file && task.offset == 0) ++filesInFlight_;
  pool_.Submit(std::move(task));
}

bool ChunkCompressor::TakeFor(int timeoutMs, ChunkResult* result) {
  if (!pool_.Take(result, timeoutMs)) return false;
  bytesInFlight_ -= costs_.front().bytes;
  if (costs_.front().endsFile) --filesInFlight_;
  costs_.pop_front();
  return true;
}

void ChunkCompressor::Discard() {
  pool_.Discard();
  costs_.clear();
  bytesInFlight_ = 0;
  filesInFlight_ = 0;
}

ChunkResult ChunkCompressor::Run(ChunkTask& task) {
  ChunkResult result;
  try {
    Compress(task, &result);
  } catch (...) {  // nothing may leave a worker thread; the member is skipped like an unreadable one
    result = ChunkResult{};
    result.error = ENOMEM;
  }
  return result;
}

}  // namespace zipkit
