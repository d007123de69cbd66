// The ZIP command block: one request of the writing side (add, update, freshen, delete, comment).
// Zero the block (ZipCommandBlock{}), set size and the fields the request needs, and run it with
// RunZipCommand. The contract of every field is in README.md beside this header ("ZIP side").
#pragma once

#include <cstdint>

#include "platform/zipkit/zip_hooks.h"

namespace ZipFunction {
inline constexpr std::int32_t Freshen = 1;  // replace only existing members older than their file
inline constexpr std::int32_t Delete = 2;   // remove the members the item list names or matches
inline constexpr std::int32_t Update = 3;   // add new files, replace members older than their file
inline constexpr std::int32_t Add = 4;      // create the archive, or add and replace members
}  // namespace ZipFunction

// wMultiVolControl: split the new archive into volumes of at most pulFileSizeArray[0] bytes.
inline constexpr std::uint16_t kZipMultiVolumeSplit = 0xC000;
// wZipSubOptions bit 0: store names relative to the item's folder (with the include-only list).
inline constexpr std::uint16_t kZipSubRelativePaths = 0x0001;
// lZipSubOptions2 bit 2: encrypt with WinZip AES (strength in lSEInfo) instead of ZipCrypto.
inline constexpr std::int32_t kZipSub2Aes = 0x0004;
// lZipSubOptions2 bit 3, with Add: the new archive holds the added files alone, in place of the old one.
inline constexpr std::int32_t kZipSub2NewArchive = 0x0008;
// lZipSubOptions2 bit 4, with noDirectoryEntriesFlag: still an entry for each folder whose every name is
// taken and that stores nothing, so that an empty folder comes back when the archive is extracted.
inline constexpr std::int32_t kZipSub2EmptyFolderEntries = 0x0010;

struct ZipCommandBlock {
  std::uint32_t size = 0;  // sizeof(ZipCommandBlock)
  std::int32_t Function = 0;
  const char* lpszZIPFile = nullptr;
  const char* lpszItemList = nullptr;  // files to add, or members to delete; grammar in README.md
  ZipStatusHook lpMajorStatus = nullptr;
  void* lpMajorUserData = nullptr;
  ZipStatusHook lpMinorStatus = nullptr;
  void* lpMinorUserData = nullptr;
  std::int32_t dosifyFlag = 0;
  std::int32_t recurseFlag = 0;  // wildcards of the item list also match in subfolders
  std::int32_t compFactor = 0;   // 0-9 deflate level (0 stores), 10-19 Deflate64 at compFactor - 10
  std::int32_t quietFlag = 0;    // no message display hook calls
  std::int32_t pathForTempFlag = 0;
  const char* lpszTempPath = nullptr;
  std::int32_t fixFlag = 0;
  std::int32_t fixHarderFlag = 0;
  std::int32_t includeVolumeFlag = 0;
  std::int32_t deleteOriginalFlag = 0;
  std::int32_t growExistingFlag = 0;
  std::int32_t noDirectoryNamesFlag = 0;  // store file names only
  std::int32_t convertLFtoCRLFFlag = 0;
  std::int32_t addCommentFlag = 0;  // set the archive comment to lpszComment (empty removes it)
  const char* lpszComment = nullptr;
  std::int32_t afterDateFlag = 0;
  const char* lpszDate = nullptr;
  std::int32_t oldAsLatestFlag = 0;
  std::int32_t includeOnlyFollowingFlag = 0;   // add only the files lpszIncludeFollowing names
  const char* lpszIncludeFollowing = nullptr;  // names relative to the item's folder
  std::int32_t excludeFollowingFlag = 0;
  const char* lpszExludeFollowing = nullptr;
  std::int32_t noDirectoryEntriesFlag = 0;  // add no entries for folders
  std::int32_t includeSysHiddenFlag = 0;
  std::int32_t dontCompressTheseSuffixesFlag = 0;
  const char* lpszStoreSuffixes = nullptr;
  std::int32_t lResv1 = 0;
  std::int32_t encryptFlag = 0;
  const char* lpszEncryptCode = nullptr;  // the password; kept only in memory, never reported
  ZipMessageDisplayHook lpMessageDisplay = nullptr;
  void* lpMessageDisplayData = nullptr;
  std::uint16_t wMultiVolControl = 0;
  std::uint16_t wZipSubOptions = 0;
  void* lpCallbackStruct = nullptr;
  std::int32_t lResv2 = 0;
  ZipRenameHook lpRenameProc = nullptr;
  void* lpRenameUserData = nullptr;
  const char* lpszExtProgTitle = nullptr;
  void* lpMemBlock = nullptr;  // zipping into memory is not offered: must stay null
  std::int32_t lMemBlockSize = 0;
  std::int32_t LargeZIPFilesFlag = 0;               // Zip64 is written whenever a size, offset or count needs it
  const std::uint32_t* pulFileSizeArray = nullptr;  // {volume size, 0} with kZipMultiVolumeSplit
  std::int32_t lZipSubOptions2 = 0;
  std::int32_t lMemBlockSizeH = 0;
  ZipRenameHook lpRenameProcEX = nullptr;
  std::int32_t lSEInfo = 0;  // AES strength: 1 AES-128, 2 AES-192, 3 AES-256
  std::int32_t lResv7 = 0;
  std::int32_t lResv8 = 0;
  std::int32_t lResv9 = 0;
  std::int32_t lResv10 = 0;
  std::int32_t lResv11 = 0;
  std::int32_t lResv12 = 0;
  std::int32_t lResv13 = 0;
  std::int32_t lResv14 = 0;
  std::int32_t lResv15 = 0;
  std::int32_t lResv16 = 0;
};

// Runs one request and returns a result code of ZipResultTextTable (0 success, 1-50 failures).
// Hooks are called on the calling thread; a non-zero hook return cancels (40) and leaves an
// existing archive as it was. One request at a time per process.
int RunZipCommand(ZipCommandBlock* block);
