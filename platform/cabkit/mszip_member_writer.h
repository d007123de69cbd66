// Members of the kit's own MSZIP folders written on a thread of their own, in the order given, while
// the caller's thread opens the files of the next members and finishes those written: an extraction
// of many small files spends as much time making and closing them as writing them. A few members
// are in hand at a time; the two threads wait for each other only when the writer has nothing to do
// or the caller has given it all it may hold, and then for a good part of that.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/cabkit/cabkit.h"
#include "platform/cabkit/mszip_folder.h"

namespace cabkit {

struct MemberWrite {
  MszipFolder* folder = nullptr;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  int descriptor = -1;
  CabMember member;
  // Once written:
  bool ok = false;
  std::string error;   // the folder's, when not ok
  int writeError = 0;  // the errno of a failed write
};

class MszipMemberWriter {
 public:
  MszipMemberWriter() = default;
  // Waits for what was given, and stops the thread.
  ~MszipMemberWriter();
  MszipMemberWriter(const MszipMemberWriter&) = delete;
  MszipMemberWriter& operator=(const MszipMemberWriter&) = delete;

  // Hands a member over; it is written here at once when no thread can be made.
  void Give(MemberWrite write);
  // True when the caller should take written members before giving more.
  bool Full() const;
  // Members given and not taken back.
  std::size_t InHand() const;
  // The members written, in the order given, into `done` (emptied first); with wait, at least one
  // when any is in hand, and when the writer is busy as many as make room for a few more.
  void TakeWritten(std::deque<MemberWrite>& done, bool wait);

 private:
  void Run();
  static void Write(MemberWrite& write);
  std::size_t InHandLocked() const;  // with mutex_ held

  mutable std::mutex mutex_;
  std::condition_variable writerWakes_;
  std::condition_variable callerWakes_;
  std::deque<MemberWrite> waiting_;  // given, not written
  std::deque<MemberWrite> written_;  // written, not taken
  bool writing_ = false;             // the thread holds a member
  bool callerWaits_ = false;
  std::size_t callerWantsWritten_ = 0;
  bool stop_ = false;
  bool noThread_ = false;
  std::thread thread_;
};

}  // namespace cabkit
