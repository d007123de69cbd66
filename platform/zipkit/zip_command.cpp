// RunZipCommand: checks a ZIP command block and turns it into one request of the writing side.
#include "platform/zipkit/zip_command.h"

#include <cstring>
#include <new>

#include "platform/zipkit/zip_result.h"
#include "platform/zipkit/zip_update.h"

namespace {

constexpr std::uint32_t kMinimumVolume = 65536;

// Options this kit does not offer: a request that sets one is refused rather than half done.
bool AsksForUnsupported(const ZipCommandBlock& b) {
  return b.dosifyFlag || b.pathForTempFlag || b.fixFlag || b.fixHarderFlag || b.includeVolumeFlag ||
         b.deleteOriginalFlag || b.growExistingFlag || b.convertLFtoCRLFFlag || b.afterDateFlag ||
         b.oldAsLatestFlag || b.excludeFollowingFlag || b.dontCompressTheseSuffixesFlag ||
         b.lpMemBlock != nullptr;
}

int BuildAddRequest(const ZipCommandBlock& b, zipkit::AddRequest* r) {
  if (b.compFactor < 0 || b.compFactor > 19) return zipkit::kSyntaxError;
  r->function = b.Function;
  r->items = zipkit::SplitItemList(b.lpszItemList);
  r->itemOptions.recurse = b.recurseFlag != 0;
  r->itemOptions.namesOnly = b.noDirectoryNamesFlag != 0;
  r->itemOptions.relative = (b.wZipSubOptions & kZipSubRelativePaths) != 0 || b.includeOnlyFollowingFlag != 0;
  r->itemOptions.directoryEntries = b.noDirectoryEntriesFlag == 0;
  if (b.includeOnlyFollowingFlag) {
    r->itemOptions.includeOnly = zipkit::SplitItemList(b.lpszIncludeFollowing);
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
    if (b.wMultiVolControl != kZipMultiVolumeSplit || b.Function != ZipFunction::Add ||
        b.pulFileSizeArray == nullptr || b.pulFileSizeArray[0] < kMinimumVolume)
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
