// The cabinet decompression kit: four operations (create a context, test a cabinet, copy its members
// with notifications, destroy the context) over libmspack, which reads the directory and decodes
// stored, Quantum and LZX folders and cabinet sets; the MSZIP folders of a cabinet that stands alone
// are decoded through ISA-L (mszip_copier.h). Every data block's checksum is checked. A cabinet of a
// set is read with the others of its set that lie beside it (cabinet_set.h), whichever of them is
// named.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace cabkit {

struct CabMember {
  std::string name;  // UTF-8, with "/" between folders (cabinets store "\")
  std::uint32_t size = 0;
  std::uint16_t dosDate = 0;
  std::uint16_t dosTime = 0;
  std::uint16_t attributes = 0;  // 0x01 read-only, 0x02 hidden, 0x04 system, 0x10 folder, 0x20 archive
};

struct CabInfo {
  std::uint32_t fileCount = 0;
};

// CopyFileAgain asks once more for a member whose CopyFile was answered with Wait.
enum class Notification { CopyFile, CopyFileAgain, CloseFile };

// The answer to CopyFile: skip the member, end the copy with a failure, write the member's bytes into
// this open file descriptor (the kit does not close it), or wait: the member's file cannot be opened
// before a member handed over is closed (no descriptor is left), so the kit closes at least one and
// then asks again with CopyFileAgain (a Wait while none is in hand counts as Skip). CloseFile follows
// every member written, with that descriptor, after its data passed the checks (ok) or failed them
// (!ok); when it failed, LastError and LastWriteError already say why, and the descriptor's file may
// have been emptied. Members are closed in their order, but the CopyFile of later members may come
// first (they are written meanwhile, on the kit's workers; fewer when the process has few descriptors
// free, and 128 at most), so every descriptor handed over stays open, and is used for nothing else,
// until its CloseFile; the notifications all come on the caller's thread.
struct CopyAnswer {
  enum Kind { Skip, Abort, WriteTo, Wait } kind = Skip;
  int descriptor = -1;
};
using NotifyFn = CopyAnswer (*)(Notification what, const CabMember& member, int descriptor, bool ok, void* user);

class Context;
using ContextPtr = std::unique_ptr<Context, void (*)(Context*)>;

// Null when the library cannot make a decompressor. workerThreads: the workers that decode and write
// the members of the kit's own folders; 0 for one less than the cores this process may use, 4 at most.
ContextPtr Create(unsigned workerThreads = 0);
// True when the file is a cabinet whose header and directory can be read; the count is its set's.
bool IsCabinet(Context& context, const std::string& path, CabInfo* info);
// Walks every member of the cabinet's set, in directory order. False when the cabinet cannot be
// opened, the callback aborted, or a member written failed its checks (error() then says why: a
// member that needs a cabinet of its set that was not found "needs the next cabinet NAME", or the
// previous one).
bool Copy(Context& context, const std::string& path, NotifyFn notify, void* user);
// The last failure, as text.
std::string LastError(const Context& context);
// The errno of the failed write when the last member that failed could not be written; 0 when it
// failed otherwise (damage, a cabinet that cannot be read).
int LastWriteError(const Context& context);

}  // namespace cabkit
