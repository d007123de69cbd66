// The records every archive operation speaks in, whether the ZIP command runner or the engine
// library produced them. They cross the boundary between the programs and libParvelEngine.so, so
// both sides are built from these declarations and share one allocator (the C++ runtime's).
#pragma once

#include <cstdint>
#include <vector>

#include "common/records/archive_item_record.h"
#include "common/records/huge_page_allocator.h"
#include "platform/winbase/bstr.h"

// Archive type codes; stored in the option "ArchiveType" and used by the association table.
namespace ArchiveType {
inline constexpr std::int32_t ZIP = 0x1000;
inline constexpr std::int32_t ARJ = 0x1001;
inline constexpr std::int32_t JAR = 0x1002;
inline constexpr std::int32_t LHA = 0x1003;
inline constexpr std::int32_t LZH = 0x1004;
inline constexpr std::int32_t TAR = 0x1005;
inline constexpr std::int32_t TGZ = 0x1006;
inline constexpr std::int32_t TAZ = 0x1007;
inline constexpr std::int32_t GZIP = 0x1008;
inline constexpr std::int32_t Z = 0x1009;
inline constexpr std::int32_t ARC = 0x1010;
inline constexpr std::int32_t CAB = 0x1011;
inline constexpr std::int32_t RAR = 0x1012;
inline constexpr std::int32_t CHM = 0x1013;
}  // namespace ArchiveType

// The add action of a new archive made afresh in place of any file of its name, on the ZIP side and the
// engine's alike: it holds the added files alone, and what stood there stays until the new archive is
// complete (and when nothing could be stored).
inline constexpr std::int32_t kAddActionNewArchive = 5;

// Bits of ArchiveItemRecord::attributes above the member's own attribute bits 0-14.
inline constexpr std::uint32_t kItemEncryptedBit = 0x8000;
inline constexpr std::uint32_t kItemNot83NameBit = 0x10000;

using ArchiveItemVector = std::vector<ArchiveItemRecord, HugePageAllocator<ArchiveItemRecord>>;

// The summary of one archive.
struct ArchiveInfoRecord {
  std::int32_t type = 0;  // set by the caller
  BStr path;
  BStr comment;
  std::int32_t lowestVersionMadeBy = 255;
  std::int32_t reserved = 0;               // never written
  std::int32_t lowestVersionNeeded = 255;  // shown as major.minor: value / 10, value % 10
  std::uint64_t fileCount = 0;
  std::uint64_t folderCount = 0;
  std::uint64_t totalUncompressedSize = 0;
  std::uint64_t totalCompressedSize = 0;
  std::uint64_t encryptedCount = 0;
  std::uint64_t aesCount = 0;
  std::uint64_t deflate64OrUnknownCount = 0;
};

// What an information call hands on of a listing's figures: the two version fields, the file and
// folder counts, both totals and the encrypted count. The record's type, path, reserved field and
// comment stay, and so do the AES and Deflate64 counts, which only the ZIP side keeps.
inline void CopyListingFigures(const ArchiveInfoRecord& from, ArchiveInfoRecord& to) {
  to.lowestVersionMadeBy = from.lowestVersionMadeBy;
  to.lowestVersionNeeded = from.lowestVersionNeeded;
  to.fileCount = from.fileCount;
  to.folderCount = from.folderCount;
  to.totalUncompressedSize = from.totalUncompressedSize;
  to.totalCompressedSize = from.totalCompressedSize;
  to.encryptedCount = from.encryptedCount;
}

// One selected member handed to the engine before an extract: an item path or a wildcard pattern.
// The two numbers are passed through unchanged; nobody reads them.
struct ItemSelectionEntry {
  BStr name;
  std::int32_t first = 0;
  std::int32_t second = 0;
  // A member's own name, taken whole: "*" and "?" in it are ordinary characters, as the name a
  // person selected is meant.
  bool exact = false;
};
using ItemSelectionVector = std::vector<ItemSelectionEntry>;
