// RunZipCommand: checks a ZIP command block and turns it into one request of the writing side.
#include "platform/zipkit/zip_command.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <new>

#include "platform/winbase/item_list.h"
#include "platform/zipkit/zip_result.h"
#include "platform/zipkit/zip_update.h"

namespace {

constexpr std::uint32_t kMinimumVolume = 65536;

// A write past the file size limit (ulimit -f) would kill the process with SIGXFSZ and leave the
// temporary files behind. Ignored while a request runs, such a write fails with EFBIG instead, and
// the request ends with kDiskFull having removed them; the caller's own disposition comes back after.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previous_);
  }
  ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &previous_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// Options this kit does not offer: a request that sets one is refused rather than half done.
bool AsksForUnsupported(const ZipCommandBlock& b) {
  return b.dosifyFlag || b.pathForTempFlag || b.fixFlag || b.fixHarderFlag || b.includeVolumeFlag ||
         b.deleteOriginalFlag || b.growExistingFlag || b.convertLFtoCRLFFlag || b.afterDateFlag || b.oldAsLatestFlag ||
         b.excludeFollowingFlag || b.dontCompressTheseSuffixesFlag || b.lpMemBlock != nullptr;
}

int BuildAddRequest(const ZipCommandBlock& b, zipkit::AddRequest* r) {
  if (b.compFactor < 0 || b.compFactor > 19) return zipkit::kSyntaxError;
  r->function = b.Function;
  if (b.lZipSubOptions2 & kZipSub2NewArchive) {
    if (b.Function != ZipFunction::Add) return zipkit::kSyntaxError;
    r->newArchive = true;
  }
  r->items = ItemNames(b.lpszItemList ? b.lpszItemList : "");
  r->itemOptions.recurse = b.recurseFlag != 0;
  r->itemOptions.namesOnly = b.noDirectoryNamesFlag != 0;
  r->itemOptions.relative = (b.wZipSubOptions & kZipSubRelativePaths) != 0 || b.includeOnlyFollowingFlag != 0;
  r->itemOptions.directoryEntries = b.noDirectoryEntriesFlag == 0;
  r->itemOptions.emptyDirectoryEntries = (b.lZipSubOptions2 & kZipSub2EmptyFolderEntries) != 0;
  if (b.includeOnlyFollowingFlag) {
    r->itemOptions.includeOnly = ItemNames(b.lpszIncludeFollowing ? b.lpszIncludeFollowing : "");
    if (r->itemOptions.includeOnly.empty()) return zipkit::kSyntaxError;
  }
  r->memberOptions.codec = b.compFactor >= 10 ? zipkit::Codec::Deflate64 : zipkit::Codec::Deflate;
  r->memberOptions.level = b.compFactor % 10;
  if (b.encryptFlag) {
    if (b.lpszEncryptCode == nullptr || *b.lpszEncryptCode == '\0') return zipkit::kSyntaxError;
    r->memberOptions.password = b.lpszEncryptCode;
    if (b.lZipSubOptions2 & kZipSub2Aes) {
      if (b.lSEInfo < 1 || b.lSEInfo > 3) return zipkit::kSyntaxError;
      r->memberOptions.cipher = zipkit::MemberOptions::Cipher::Aes;
      r->memberOptions.aesStrength = b.lSEInfo;
    } else {
      r->memberOptions.cipher = zipkit::MemberOptions::Cipher::ZipCrypto;
    }
  }
  r->setComment = b.addCommentFlag != 0;
  if (r->setComment) {
    r->comment = b.lpszComment != nullptr ? b.lpszComment : "";
    if (r->comment.size() > 0xffff) return zipkit::kSyntaxError;
  }
  if (b.wMultiVolControl != 0) {
    if (b.wMultiVolControl != kZipMultiVolumeSplit || b.Function != ZipFunction::Add || b.pulFileSizeArray == nullptr ||
        b.pulFileSizeArray[0] < kMinimumVolume)
      return zipkit::kSyntaxError;
    r->volumeSize = b.pulFileSizeArray[0];
  }
  return 0;
}

}  // namespace

int RunZipCommand(ZipCommandBlock* block) {
  if (block == nullptr || block->size != sizeof(ZipCommandBlock) || block->lpszZIPFile == nullptr ||
      *block->lpszZIPFile == '\0' || AsksForUnsupported(*block))
    return zipkit::kSyntaxError;
  // One request at a time: the signal disposition above is the process's, not the request's.
  static std::atomic<bool> busy{false};
  bool expected = false;
  if (!busy.compare_exchange_strong(expected, true)) return zipkit::kBusy;
  struct Done {
    ~Done() { busy.store(false); }
  } done;
  const FileSizeSignalIgnored noSignal;
  try {
    switch (block->Function) {
      case ZipFunction::Add:
      case ZipFunction::Update:
      case ZipFunction::Freshen: {
        zipkit::AddRequest request;
        if (int r = BuildAddRequest(*block, &request)) return r;
        return zipkit::RunAdd(*block, request);
      }
      case ZipFunction::Delete:
        return zipkit::RunDelete(*block);
      default:
        return zipkit::kSyntaxError;
    }
  } catch (const std::bad_alloc&) {
    return zipkit::kOutOfMemory;
  } catch (...) {
    return zipkit::kUnexpected;
  }
}
