// The members of a cabinet's MSZIP folders decoded through ISA-L and written into their files, on one
// pool of workers for the whole copy, while the caller's thread opens the files of the next members
// and closes those written (an extraction of many small files spends as much time making and closing
// them as writing them).
//
// The caller reads the blocks' headers (each says where the next one is) and hands runs of blocks to
// the workers, which read and inflate each block alone, without the blocks before it, which most
// writers' blocks need not. A block that did not inflate alone is inflated again, in order, with what
// the blocks before it held as its history, so every block comes out as a decoding from the first
// would give it. The members' bytes are written by one worker at a time, in the order the members were
// given, so a member that fails (its file is emptied at once) leaves the room it took to those after
// it. A window of blocks bounds the memory, and a folder's state goes once no member left in the walk
// needs it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/cabkit/cabinet_header.h"
#include "platform/cabkit/cabkit.h"

namespace cabkit {

// Where a member of the walk lies: its folder (an index into the layout's folders) and its range of
// the folder's contents.
struct FolderRange {
  std::size_t folder = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

struct MemberWrite {
  std::size_t walkIndex = 0;  // its place among the ranges the copier was made with
  int descriptor = -1;
  CabMember member;
  // Once written:
  bool ok = false;
  std::string error;   // why not, when not ok
  int writeError = 0;  // the errno of a failed write
};

class MszipCopier {
 public:
  // walk: every member of these folders, in the order the caller walks them; each is then given, or
  // passed over (by giving a later one), in this order. threads: the pool's workers, at least one.
  MszipCopier(int fd, std::uint64_t fileSize, const CabinetLayout& layout, std::vector<FolderRange> walk,
              unsigned threads);
  // Waits for the workers; members given and not taken back are dropped.
  ~MszipCopier();
  MszipCopier(const MszipCopier&) = delete;
  MszipCopier& operator=(const MszipCopier&) = delete;

  // Hands a member over: its range's bytes go into its descriptor, which stays open until it is
  // taken back.
  void Give(MemberWrite write);
  // Members given and not taken back.
  std::size_t InHand() const;
  // The members written, in the order given, into `done` (emptied first); waiting until at least
  // waitFor of those in hand are written (0: not at all).
  void TakeWritten(std::deque<MemberWrite>& done, std::size_t waitFor);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace cabkit
