// The texts and the statistics of a ZIP listing: method names, the eight attribute letters, the
// encryption name and class of a member, and the counts GetZipInfo and GetZipTotals report.
#pragma once

#include <cstdint>
#include <string>

#include "common/archive_records.h"
#include "platform/zipkit/unzip_command.h"

// "Store" ... "Deflate64" by ZIP method number, "Unknown" above 9.
const char* ZipMethodName(std::uint32_t method);

// Eight letters from bit 0x20 down to 0x01, then "E" for the encrypted bit and "L" for the not-8.3
// bit (blank when clear).
std::string ZipAttributesText(std::uint32_t attributes);

struct ZipEncryptionDescription {
  std::string text;
  std::int32_t encryptionClass = 0;  // 0 none/other, 1 classic, 2 AES
  bool aes = false;
};

// From the member's attributes (bit 15 says encrypted) and the kit's encryption word (bits 8-15 the
// cipher, bits 0-7 the key length code).
ZipEncryptionDescription ZipEncryptionFor(std::uint32_t attributes, std::uint32_t encryptionWord);

// Compressed per mille of uncompressed, limited to 1000, and its text "%d.%d%%".
std::uint32_t ZipRatioPerMille(std::uint64_t compressed, std::uint64_t uncompressed);
std::string ZipRatioText(std::uint64_t compressed, std::uint64_t uncompressed);

// What one listing gathers; the lowest versions start at 255 so an empty archive reports 255.
struct ZipListingStatistics {
  std::uint64_t fileCount = 0;
  std::uint64_t folderCount = 0;
  std::uint64_t totalUncompressed = 0;
  std::uint64_t totalCompressed = 0;
  std::uint64_t encryptedCount = 0;
  std::uint64_t aesCount = 0;
  std::uint64_t deflate64OrUnknownCount = 0;
  std::int32_t lowestVersionMadeBy = 255;
  std::int32_t lowestVersionNeeded = 255;

  // Of the versions (low 16 bits made by, high 16 bits needed) only the low byte of each counts.
  void Add(const UnzipMemberInfo& member, bool aes);
  void CopyInto(ArchiveInfoRecord& info) const;
};
