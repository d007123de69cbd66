// The texts and the statistics of a ZIP listing: method names, the eight attribute letters, the
// encryption name and class of a member, and the counts GetZipInfo and GetZipTotals report.
#pragma once

#include <cstdint>
#include <string>

#include "common/records/archive_records.h"
#include "platform/zipkit/unzip_command.h"

// "Store" ... "Deflate64" by ZIP method number, "Unknown" above 9.
const char* ZipMethodName(std::uint32_t method);

// Eight letters from bit 0x20 down to 0x01, then "E" for the encrypted bit and "L" for the not-8.3
// bit (blank when clear).
std::string ZipAttributesText(std::uint32_t attributes);

// The encryption classes of a member.
inline constexpr std::int32_t kZipEncryptionNoneOrOther = 0;
inline constexpr std::int32_t kZipEncryptionClassic = 1;
inline constexpr std::int32_t kZipEncryptionAes = 2;

struct ZipEncryptionDescription {
  std::string text;
  std::int32_t encryptionClass = 0;  // 0 none/other, 1 classic, 2 AES
  bool aes = false;
};

// From the member's attributes (bit 15 says encrypted) and the kit's encryption word (bits 8-15 the
// cipher, bits 0-7 the key length code).
ZipEncryptionDescription ZipEncryptionFor(std::uint32_t attributes, std::uint32_t encryptionWord);
// The class alone, without the text: a listing asks it of every member.
std::int32_t ZipEncryptionClass(std::uint32_t attributes, std::uint32_t encryptionWord);

// Compressed per mille of uncompressed, limited to 1000, and its text "%d.%d%%".
std::uint32_t ZipRatioPerMille(std::uint64_t compressed, std::uint64_t uncompressed);
std::string ZipRatioText(std::uint64_t compressed, std::uint64_t uncompressed);

// What one listing gathers is kept in the record GetZipInfo answers with: a fresh record's lowest
// versions are 255, which an empty archive reports. Of the member's versions (low 16 bits made by, high
// 16 bits needed) only the low byte of each counts.
void AddZipListingMember(ArchiveInfoRecord& listing, const UnzipMemberInfo& member, bool aes);
