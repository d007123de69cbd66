// Members' files written on worker threads while the extraction reads on. The extraction places each
// member, asks its questions and opens its file on its own thread, in the archive's order, then hands
// the open file over with the member's bytes; a worker writes them, sets the file's times and commits
// it. The outcomes come back on the extraction's thread in the order the members were handed over,
// so its notes and its result read as those of a walk in order, whichever worker ends first.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/safefs/atomic_file.h"
#include "platform/winbase/worker_pool.h"

class CMemberWriters {
 public:
  // A stretch of the file: `bytes` taken from the member's bytes, then a hole of `hole` bytes.
  struct Run {
    std::size_t bytes = 0;
    std::uint64_t hole = 0;
  };
  struct Member {
    std::uint64_t order = 0;  // the caller's, handed back
    std::string name;         // handed back
    std::string target;       // the file's path, so a later member of the same target waits for it
    std::unique_ptr<safefs::AtomicFile> file;
    std::vector<unsigned char> bytes;
    std::vector<Run> runs;  // empty: the bytes whole, no holes
    // Or, with a source: the contents are sourceSize bytes of that open file from sourceOffset, copied
    // by the system from file to file (the source stays the caller's, open until Finish).
    int source = -1;
    std::uint64_t sourceOffset = 0;
    std::uint64_t sourceSize = 0;
    std::array<timespec, 2> times{};
  };
  struct Outcome {
    std::uint64_t order = 0;
    std::string name;
    std::string target;
    int error = 0;  // the errno of the write or commit that failed; 0 when the file is in place
  };
  // Called on the extraction's thread for every member, in the order they were handed over.
  using Settled = std::function<void(Outcome& outcome)>;

  // Members whose bytes exceed this are better written by the extraction itself (see Fits).
  static constexpr std::size_t kMemberLimit = 16u << 20;

  explicit CMemberWriters(Settled settled, std::size_t bytesInFlight = 64u << 20);
  ~CMemberWriters();
  CMemberWriters(const CMemberWriters&) = delete;
  CMemberWriters& operator=(const CMemberWriters&) = delete;

  // True when a member of this many bytes is to be handed over rather than written by the caller.
  static bool Fits(std::uint64_t size) { return size <= kMemberLimit; }
  // An empty buffer for a member's bytes, one a written member gave back when there is one: fresh
  // memory for every member costs more than writing it.
  std::vector<unsigned char> Buffer();
  // Hands a member over. Small members go to the workers in batches, so that a worker is woken once
  // for many of them; older members are settled first while too many bytes or files are in flight.
  void Write(Member member);
  // Settles the members in flight whose target is this one, so the caller sees the file they leave.
  void WaitFor(const std::string& target);
  // Settles every member in flight.
  void Finish();

 private:
  struct Batch {
    std::vector<Member> members;
  };
  struct Written {
    std::vector<Outcome> outcomes;
    std::vector<std::vector<unsigned char>> buffers;  // emptied, for later members
  };
  using Pool = WorkerPool<Batch, Written>;
  static Written WriteBatch(Batch& batch);
  void Submit();
  void SettleOne();

  Settled settled_;
  const std::size_t bytesInFlight_;
  const unsigned threads_;
  Batch pending_;  // not handed to a worker yet
  std::size_t pendingBytes_ = 0;
  std::deque<std::size_t> batchBytes_;  // of each batch in flight, oldest first
  std::size_t bytes_ = 0;               // of the batches in flight
  std::unordered_multiset<std::string> targets_;  // of the members pending or in flight
  std::vector<std::vector<unsigned char>> spare_;
  std::size_t spareBytes_ = 0;
  Pool pool_;  // last: its workers end before what they use goes
};
