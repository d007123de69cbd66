// The UNZIP command block: one request of the reading side (count, next member, list members,
// comment, extract or test). Zero the block (UnzipCommandBlock{}), set size and the fields the request needs, and
// run it with RunUnzipCommand. The contract of every field is in README.md beside this header.
#pragma once

#include <cstdint>
#include <string>

#include "platform/zipkit/zip_hooks.h"

namespace UnzipFunction {
inline constexpr std::int32_t CountMembers = 1;   // returnCount = number of members
inline constexpr std::int32_t NextMember = 2;     // pZipInfoEx = the next member (or member `index`)
inline constexpr std::int32_t ListMembers = 3;    // every member in turn to lpMemberHook, in pZipInfoEx
inline constexpr std::int32_t CommentLength = 5;  // returnCount = archive comment length in bytes
inline constexpr std::int32_t CommentText = 6;    // lpszReturnString = the comment (returnCount bytes)
inline constexpr std::int32_t Extract = 8;        // extract, or test with testFlag
}  // namespace UnzipFunction

// What a next-member or list-members request reports of one member (and what an extract reports of the member it
// is working on while its hooks run).
struct UnzipMemberInfo {
  std::uint64_t uncompressedSize = 0;
  std::uint64_t compressedSize = 0;
  // Bits 0-14 the DOS external attributes (0x10 also for names ending in '/' and Unix
  // directories), bit 15 encrypted, bit 16 the name is not a DOS 8.3 name.
  std::uint32_t attributes = 0;
  std::uint32_t crc32 = 0;
  std::uint16_t method = 0;   // the real method, also for AES members (method 99 on disk)
  std::uint16_t dosDate = 0;  // as stored (local time)
  std::uint16_t dosTime = 0;
  std::string name;              // UTF-8
  std::uint32_t versions = 0;    // low 16 bits version made by, high 16 bits version needed
  std::uint32_t encryption = 0;  // bits 8-15 cipher (0 ZipCrypto, 1 AE-1, 2 AE-2), bits 0-7 key length code
};

// A listing's member, in the listing's order. The hook may take the member's name (swap it for a
// buffer of its own): the kit gives the next member a name of its own. Non-zero stops the listing
// (result 40).
using UnzipMemberHook = std::int32_t (*)(UnzipMemberInfo* member, void* userData);

inline constexpr std::uint32_t kUnzipMemberEncrypted = 0x8000;
inline constexpr std::uint32_t kUnzipMemberLongName = 0x10000;

struct UnzipCommandBlock {
  std::uint32_t size = 0;  // sizeof(UnzipCommandBlock)
  std::int32_t Function = 0;
  const char* lpszZIPFile = nullptr;
  void* zInfo = nullptr;
  const char* lpszFilespec = nullptr;  // members to extract or test; the grammar is in README.md
  std::int32_t index = -1;             // next member: -1 the next one, else that member (from 0)
  const char* lpszDestination = nullptr;
  std::int32_t freshenFlag = 0;    // extract only members whose target exists and is older
  std::int32_t updateFlag = 0;     // extract members whose target is missing or older
  std::int32_t overWriteFlag = 0;  // replace existing targets without asking the rename hook
  std::int32_t quietFlag = 0;      // no message display hook calls
  std::int32_t testFlag = 0;
  std::int32_t noDirectoryNamesFlag = 0;  // extract every file into the destination itself
  std::int32_t recurseFlag = 0;           // wildcards also match across '/'
  std::int32_t noDirectoryItemsFlag = 0;  // do not create folder members
  ZipStatusHook lpMinorStatus = nullptr;
  void* lpMinorUserData = nullptr;
  ZipStatusHook lpMajorStatus = nullptr;
  void* lpMajorUserData = nullptr;
  std::int64_t returnCount = 0;  // in: buffer length of request 6; out: count or comment length
  char* lpszReturnString = nullptr;
  std::int32_t decryptFlag = 0;
  const char* lpszDecryptCode = nullptr;  // the password; kept only in memory, never reported
  ZipMessageDisplayHook lpMessageDisplay = nullptr;
  void* lpMessageDisplayData = nullptr;
  std::uint16_t wUnzipSubOptions = 0;
  void* lpCallbackStruct = nullptr;
  ZipRenameHook lpRenameProc = nullptr;
  void* lpRenameUserData = nullptr;
  const char* lpszExtProgTitle = nullptr;
  void* lpMemBlock = nullptr;  // extraction into memory is not offered: must stay null
  std::int32_t lMemBlockSize = 0;
  std::int32_t lStartingOffset = 0;
  UnzipMemberInfo* pZipInfoEx = nullptr;
  std::int32_t lUnZipSubOptions2 = 0;
  std::int32_t lMemBlockSizeH = 0;
  std::int32_t lStartingOffsetH = 0;
  ZipRenameHook lpRenameProcEX = nullptr;  // used in place of lpRenameProc when set
  std::int32_t lResv7 = 0;
  std::int32_t lResv8 = 0;
  UnzipMemberHook lpMemberHook = nullptr;  // the list-members request's receiver
  void* lpMemberUserData = nullptr;
};

// Runs one request and returns a result code of ZipResultTextTable (0 success, 1-50 failures).
// Hooks are called on the calling thread. One request at a time per process.
int RunUnzipCommand(UnzipCommandBlock* block);
