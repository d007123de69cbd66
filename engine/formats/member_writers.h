// Members' files written on worker threads while the extraction reads on, for archives that store a
// member's data whole in the archive's file. The extraction places each member and asks its questions
// on its own thread, in the archive's order, then hands over the folder it placed the file in, the
// file's name and where the data lies; a worker makes the file (making a file is most of the kernel's
// work for a small one), copies the data into it (within the system, file to file), sets its times
// and commits it. The outcomes come back on the extraction's thread in the order the members were
// handed over, so its notes and its result read as those of a walk in order, whichever worker ends
// first.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/safefs/member_writer.h"
#include "platform/winbase/worker_pool.h"

class CMemberWriters {
 public:
  struct Member {
    std::string name;    // handed back
    std::string target;  // the file's path, so a later member of the same target waits for it
    // The file is made as leaf in folder, as the member writer makes every file.
    std::shared_ptr<const safefs::UniqueFd> folder;
    std::string leaf;
    safefs::MemberMetadata metadata;
    // The contents: size bytes of the open file source from offset (the source stays the caller's,
    // open until Finish).
    int source = -1;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
  };
  struct Outcome {
    std::string name;
    std::string target;
    int error = 0;  // the errno of the open, copy or commit that failed; 0 when the file is in place
  };
  // How the members' data goes from file to file: unknown until a member asks the system to copy
  // (one member at a time); a refusal (the target is on another file system) holds for the rest of
  // the extraction, which then sends the bytes, or buffers them where the system cannot send either.
  enum class Copying { Unknown, Asking, InSystem, Sending, Buffered };
  // Called on the extraction's thread for every member, in the order they were handed over.
  using Settled = std::function<void(Outcome& outcome)>;

  explicit CMemberWriters(Settled settled);
  ~CMemberWriters();
  CMemberWriters(const CMemberWriters&) = delete;
  CMemberWriters& operator=(const CMemberWriters&) = delete;

  // Hands a member over. Members go to the workers in batches, so that a worker is woken once for
  // many small ones; older members are settled first while too many are in flight.
  void Write(Member member);
  // Settles the members in flight whose target is this one, so the caller sees the file they leave.
  void WaitFor(const std::string& target);
  // Settles every member in flight.
  void Finish();

 private:
  struct Batch {
    std::vector<Member> members;
  };
  using Written = std::vector<Outcome>;
  using Pool = WorkerPool<Batch, Written>;
  // On a worker, with the copy buffer that worker owns.
  Written WriteBatch(Batch& batch, std::unique_ptr<unsigned char[]>& buffer);
  void Submit();
  void SettleOne();

  Settled settled_;
  const unsigned threads_;
  const std::size_t mostInFlight_;  // members pending or in flight, bounded by the descriptors left
  Batch pending_;                   // not handed to a worker yet
  std::uint64_t pendingBytes_ = 0;
  std::size_t batches_ = 0;                       // in flight
  std::unordered_multiset<std::string> targets_;  // of the members pending or in flight
  std::atomic<Copying> copying_{Copying::Unknown};
  Pool pool_;  // last: its workers end before what they use goes
};
