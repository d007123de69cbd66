// Compression of member data on worker threads. A member is cut into chunks of kChunkSize bytes;
// each chunk is read and compressed on its own (a Deflate64 chunk primed with the 64 KiB before it),
// and every chunk but the last ends byte-aligned, so the chunks laid end to end form one stream.
// Every byte of a file is read once: a chunk's priming bytes are handed
// on by the chunk that read them, so a file that changes while it is read still gives a stream
// that decodes to the bytes its CRC was taken of. Results come back in submission order, so the output never depends
// on the number of threads or on timing. A WinZip AES member's first chunk is also encrypted in its
// worker, after the keys are derived there: the derivation is most of the cost of a small member.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/winbase/worker_pool.h"
#include "platform/zipkit/zip_crypto.h"

namespace zipkit {

inline constexpr std::size_t kChunkSize = 1 << 20;

enum class Codec { Store, Deflate, Deflate64 };

// How member files are read: pread, unless a test puts in a reader that plays a file changing
// between reads. Returns the reader it replaces.
using MemberReader = ssize_t (*)(int fd, void* buffer, std::size_t n, off_t offset);
MemberReader SetMemberReader(MemberReader reader);

// One member's file, opened by the first chunk that needs it and shared by its chunks, which hand
// each other the bytes they read.
class MemberFile {
 public:
  // listed is the file as the walk found it: a file that is no longer so once it is read changed
  // while it was read.
  MemberFile(std::string path, const struct stat& listed) : path_(std::move(path)), listed_(listed) {}
  ~MemberFile();
  MemberFile(const MemberFile&) = delete;
  MemberFile& operator=(const MemberFile&) = delete;
  // Reads exactly n bytes at offset; returns 0 or an errno value (EIO for a short read).
  int ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t n);
  // Waits for the chunk that ends at offset to hand on its bytes, then copies the last n of them;
  // false when that chunk failed. Chunks are started in file order, so the one waited for runs.
  bool TakeHistory(std::uint64_t offset, std::uint8_t* history, std::size_t n);
  // The bytes before end, for the chunk that starts there; a failed chunk hands on nothing and
  // fails the next one too.
  void HandOn(std::uint64_t end, const std::uint8_t* bytes, std::size_t n, bool failed);
  // Whether the open file is no longer the one listed, of its size and modification time.
  bool ChangedSinceListed();

 private:
  std::string path_;
  struct stat listed_;
  std::mutex mutex_;
  bool tried_ = false;
  int fd_ = -1;
  int openError_ = 0;
  std::condition_variable handedOn_;
  std::uint64_t handedEnd_ = 0;  // where the bytes handed on end
  bool handedFailed_ = false;
  std::vector<std::uint8_t> handed_;
};

struct ChunkTask {
  std::shared_ptr<MemberFile> file;
  std::uint64_t offset = 0;  // of the chunk in the file
  std::size_t length = 0;
  Codec codec = Codec::Store;
  int level = 6;
  bool last = true;  // the member's last chunk
  // Set on the first chunk of a WinZip AES member: its password (owned by the request) and strength.
  const std::string* aesPassword = nullptr;
  int aesStrength = 0;
};

struct ChunkResult {
  int error = 0;            // errno of a failed read; the data is then empty
  std::uint32_t crc32 = 0;  // of the chunk's input bytes
  std::size_t inputLength = 0;
  std::vector<std::uint8_t> data;  // the compressed bytes (the input itself for Store)
  // A member of one chunk that did not get smaller: data holds its input, to be stored.
  bool stored = false;
  // On a member's last chunk: the file's size or time changed while it was read, so the member holds
  // its bytes as they were read, which may be no state the file was ever in as a whole.
  bool changed = false;
  // For a task with aesPassword: the member's cipher, keys derived and data already encrypted with
  // it; null when the keys could not be made. Later chunks are encrypted with it in order.
  std::unique_ptr<zipcrypto::WinZipAes> aes;
};

class ChunkCompressor {
 public:
  // threads 0: one per core this process may run on.
  explicit ChunkCompressor(unsigned threads = 0);

  // Whether Submit may take another task now, one that starts a member's file (its first chunk) or
  // one that goes on with it. The tasks in flight are bounded by their bytes, not their number:
  // results come back in order, so while a slow chunk is the oldest the other workers must find
  // enough small members behind it to stay busy. A member's file stays open until its last result is
  // taken, so the members in flight are bounded by the descriptors the process had left as well.
  bool HasRoom(bool startsFile) const;
  // Tasks submitted whose results were not taken yet.
  std::size_t Pending() const { return costs_.size(); }

  void Submit(ChunkTask task);
  // Waits at most timeoutMs for the oldest submitted task; true and *result when it is done.
  bool TakeFor(int timeoutMs, ChunkResult* result);
  // Drops every task not yet taken (waits for those being worked on).
  void Discard();

 private:
  static ChunkResult Run(ChunkTask& task);

  struct Cost {
    std::size_t bytes;
    bool endsFile;  // the last chunk of a member's file
  };

  std::size_t byteBudget_;
  std::size_t taskBudget_;
  std::size_t fileBudget_;
  std::size_t bytesInFlight_ = 0;
  std::size_t filesInFlight_ = 0;
  std::deque<Cost> costs_;  // of the tasks in flight, oldest first
  WorkerPool<ChunkTask, ChunkResult> pool_;
};

}  // namespace zipkit
