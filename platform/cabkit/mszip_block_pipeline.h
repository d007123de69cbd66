// The blocks of one MSZIP folder decoded ahead of the copying, on a few threads of their own. Each
// takes the next few blocks in order, reads them and inflates each alone, without the blocks before
// it, which most writers' blocks need not; the blocks are made final in order, and one that did not
// inflate alone is inflated again then, with what the blocks before it held as its history, so every
// block comes out as a decoding from the first would give it. A window of blocks bounds the memory,
// and the threads sleep while it is full until the copying has taken half of it, so that they and
// the caller wake each other seldom.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/cabkit/mszip_block_reader.h"

namespace cabkit {

class MszipBlockPipeline {
 public:
  // Starts the threads; throws when none can be made, or no memory is left.
  MszipBlockPipeline(int fd, std::uint64_t fileSize, const FolderLayout& folder, std::uint8_t dataReserve);
  // Stops the threads, once each has finished the block in hand.
  ~MszipBlockPipeline();
  MszipBlockPipeline(const MszipBlockPipeline&) = delete;
  MszipBlockPipeline& operator=(const MszipBlockPipeline&) = delete;

  // The next block's place and contents, which stay until the next call; false with where the block
  // that failed starts and why (the folder's end is a block that fails as damage).
  bool Next(std::uint64_t& start, const std::vector<std::uint8_t>*& bytes, std::uint64_t& failedAt, std::string& error);

 private:
  struct Slot;
  Slot& SlotOf(std::uint64_t block);
  void Decode(BlockInflater& inflater);
  // Reads the next few blocks when there is room; false when the thread is to stop.
  bool ReadSome(std::uint64_t& first, std::uint64_t& end);
  // Makes final in order what is decoded, unless another thread does that already.
  void Advance(std::unique_lock<std::mutex>& lock, BlockInflater& inflater);
  void End(std::string error, std::uint64_t at);
  void Stop();

  std::vector<Slot> slots_;
  std::mutex readMutex_;  // held while reading, so that blocks are read in order
  MszipBlockReader reader_;

  std::mutex mutex_;
  std::condition_variable decoderWakes_;  // the caller made room, or the threads are to stop
  std::condition_variable callerWakes_;   // a block is final, or the folder ended
  std::uint64_t read_ = 0;                // blocks read
  std::uint64_t final_ = 0;               // blocks in their final form, in order
  std::uint64_t taken_ = 0;               // blocks handed to the caller
  std::uint64_t released_ = 0;            // blocks the caller is done with
  bool readEnded_ = false;                // no block after read_: why, and where it would start
  std::string readError_;
  std::uint64_t readEndAt_ = 0;
  bool advancing_ = false;             // a thread makes blocks final
  std::vector<std::uint8_t> history_;  // the last 32 KiB of the final blocks' contents, the advancing thread's
  bool ended_ = false;
  std::uint64_t failedAt_ = 0;
  std::string error_;
  bool stop_ = false;
  std::vector<std::unique_ptr<BlockInflater>> inflaters_;  // one a thread
  std::vector<std::thread> threads_;
};

}  // namespace cabkit
