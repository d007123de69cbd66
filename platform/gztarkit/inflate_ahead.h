// A second decoder that takes on the rest of a gzip member from a deflate block start it finds about
// halfway through the file, while the caller decodes up to that start: checking a large member then
// takes about half as long. The window the blocks there refer back to is not known until the caller
// arrives, so the first bytes are decoded twice, over stand-in windows that tell which bytes come from
// the window and where in it, until the last 32 KiB decoded no longer depend on it; from there on
// only the checksum and the length of the bytes are kept. When the caller arrives the second decoder
// hands over what it has, and its decoder too when the member goes on, so the caller never waits on a
// thread that got less of a core than it did. Any doubt (no block start found, a failure in the data,
// a window reached too far back) leaves the work to the caller, who then meets the failure, if any,
// itself.
#pragma once

#include <isa-l/igzip_lib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/winbase/worker_pool.h"

namespace gtkit {

// What the second decoder found from the block start on.
struct InflatedRest {
  const unsigned char* head = nullptr;  // the bytes up to where the window no longer mattered
  std::size_t headSize = 0;
  std::uint32_t tailCrc = 0;  // CRC-32 of the bytes after them
  std::uint64_t tailLength = 0;
  // Where the member ended: its trailer, and where the file goes on after it.
  bool ended = false;
  unsigned char trailer[8] = {};
  std::uint64_t next = 0;
  // Else the decoder to go on with, and where its input goes on.
  std::unique_ptr<inflate_state> decoder;
  std::uint64_t resumeAt = 0;
  std::unique_ptr<std::uint16_t[]> storage;  // holds head
};

class InflateAhead {
 public:
  // Looks for a block start from searchFrom on, on a thread of its own, reading the file through fd
  // (positioned reads: the caller's position stays its own).
  InflateAhead(int fd, std::uint64_t searchFrom);
  ~InflateAhead();
  InflateAhead(const InflateAhead&) = delete;
  InflateAhead& operator=(const InflateAhead&) = delete;

  // The caller is about to read the file from `from` up to `to`: how far it may read. It is stopped at
  // the block start once one is found ahead of what it has read.
  std::uint64_t ReadLimit(std::uint64_t from, std::uint64_t to);
  // The caller stopped at the block start, its decoder between two blocks there, with window the bytes
  // of the member before it (the last 32 KiB at most, all of them if fewer). Has the second decoder stop
  // where it is, telling progress the offset it has reached meanwhile (false: stop): kOk with rest, or
  // kCancelled, or kInvalid when the caller must decode on itself.
  int Join(const unsigned char* window, std::size_t windowSize, const std::function<bool(std::uint64_t)>& progress,
           InflatedRest& rest);
  // No more reads stop at the block start, and the second decoder stops.
  void Release();
  // Join gave the rest of a member.
  bool Delivered() const { return delivered_; }

 private:
  struct Outcome {
    bool ok = false;
    // Each a byte, or a flag with the byte's place in the 32 KiB before the block start.
    std::unique_ptr<std::uint16_t[]> head;
    std::size_t headSize = 0;
    std::size_t lowestPlace = 0;  // of the window's bytes the head takes
    InflatedRest rest;
  };
  struct Job {};
  Outcome Run();
  bool Publish(std::uint64_t start);

  const int fd_;
  const std::uint64_t searchFrom_;
  std::mutex mutex_;
  std::uint64_t readTo_ = 0;  // how far the caller may have read
  std::uint64_t start_ = 0;   // the block start, once published; 0: none
  bool released_ = false;
  bool delivered_ = false;
  std::atomic<bool> stop_{false}, handOver_{false};
  std::atomic<std::uint64_t> reached_{0};
  std::unique_ptr<WorkerPool<Job, Outcome>> pool_;  // last: its thread ends before what it uses goes
};

// The whole bytes the decoder read ahead of the end of its deflate data and holds as bits; they come
// before the bytes still unread. Returns their count (up to 8).
std::size_t HeldBytes(std::uint64_t bits, int bitCount, unsigned char* out);

}  // namespace gtkit
