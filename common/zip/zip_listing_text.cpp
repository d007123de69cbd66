/*
 * Turns a ZIP member's raw numbers (method, attribute bits, encryption word, sizes) into display
 * text and an encryption class, and adds members up into a listing's statistics. The functions
 * keep no state between calls; the running totals live in the record the caller passes in.
 * Encryption is read twice from the same word, once for the class and once for the text, so a
 * change to one switch usually needs a look at the other.
 */
#include "common/zip/zip_listing_text.h"

#include <algorithm>
#include <iterator>

#include "common/utility/utility_kit_text.h"

const char* ZipMethodName(std::uint32_t method) {
  static constexpr const char* kNames[] = {"Store",   "Shrunk",  "Reduce1",  "Reduce2", "Reduce3",
                                           "Reduce4", "Implode", "Tokenize", "Deflate", "Deflate64"};
  return method < std::size(kNames) ? kNames[method] : "Unknown";
}

std::string ZipAttributesText(std::uint32_t attributes) {
  struct Letter {
    std::uint32_t bit;
    char set;
    char clear;
  };
  // Table order is column order. The two S columns stand for different bits, so only position
  // tells them apart: 0x21 starts with "A----R".
  static constexpr Letter kLetters[] = {{0x20, 'A', '-'},
                                        {0x10, 'S', '-'},
                                        {0x08, 'V', '-'},
                                        {0x04, 'S', '-'},
                                        {0x02, 'H', '-'},
                                        {0x01, 'R', '-'},
                                        {kItemEncryptedBit, 'E', ' '},
                                        {kItemNot83NameBit, 'L', ' '}};
  // Made whole and handed over once: a listing asks for it for every member shown.
  char text[std::size(kLetters)];
  for (std::size_t i = 0; i < std::size(kLetters); ++i)
    text[i] = (attributes & kLetters[i].bit) ? kLetters[i].set : kLetters[i].clear;
  // The array has no terminating null, so the length must be passed.
  return std::string(text, sizeof text);
}

std::int32_t ZipEncryptionClass(std::uint32_t attributes, std::uint32_t encryptionWord) {
  // Tested first because a word of 0 on an unencrypted member would otherwise count as classic.
  if (!(attributes & kItemEncryptedBit)) return kZipEncryptionNoneOrOther;
  switch ((encryptionWord >> 8) & 0xFF) {
    case 0x00:
      return kZipEncryptionClassic;
    case 0x01:
    case 0x02:
    case 0x08:
      return kZipEncryptionAes;
    default:
      return kZipEncryptionNoneOrOther;
  }
}

namespace {

// The second byte picks the cipher and the low byte the key length, which only the AES names show:
// 0x0803 gives "AES [256 bit]". Ciphers 0x09 to 0x0E get a name here, though ZipEncryptionClass
// puts them under none or other.
std::string EncryptionText(std::uint32_t attributes, std::uint32_t encryptionWord) {
  if (!(attributes & kItemEncryptedBit)) return "None";
  const char* keySuffix;
  switch (encryptionWord & 0xFF) {
    case 1:
      keySuffix = " [128 bit]";
      break;
    case 2:
      keySuffix = " [192 bit]";
      break;
    case 3:
      keySuffix = " [256 bit]";
      break;
    default:
      keySuffix = " [default]";
      break;
  }
  switch ((encryptionWord >> 8) & 0xFF) {
    case 0x00:
      return "Zip 2.04 Compatible";
    case 0x01:
      return std::string("wZip AES-1") + keySuffix;
    case 0x02:
      return std::string("wZip AES-2") + keySuffix;
    case 0x08:
      return std::string("AES") + keySuffix;
    case 0x09:
      return "DES [default]";
    case 0x0A:
      return "3DES [112 bit]";
    case 0x0B:
      return "3DES [168 bit]";
    case 0x0C:
      return "RC2 [before 5.2]";
    case 0x0D:
      return "RC2 [5.2 and later]";
    case 0x0E:
      return "RC4 [default]";
    default:
      return "Unknown";
  }
}

}  // namespace

ZipEncryptionDescription ZipEncryptionFor(std::uint32_t attributes, std::uint32_t encryptionWord) {
  const std::int32_t encryptionClass = ZipEncryptionClass(attributes, encryptionWord);
  return {EncryptionText(attributes, encryptionWord), encryptionClass, encryptionClass == kZipEncryptionAes};
}

std::uint32_t ZipRatioPerMille(std::uint64_t compressed, std::uint64_t uncompressed) {
  // The cap holds when the compressed size exceeds the original, and ZipRatioText's small buffer
  // relies on it.
  return std::min<std::uint32_t>(CUtilityKit::RatioPerMille(compressed, uncompressed), 1000);
}

std::string ZipRatioText(std::uint64_t compressed, std::uint64_t uncompressed) {
  // At most "100.0%": made in place, short enough to need no allocation.
  std::uint32_t ratio = ZipRatioPerMille(compressed, uncompressed);
  char text[8];
  // Filled from the right: 457 writes %, 7 and the point, then 5 and 4, giving "45.7%".
  char* at = text + sizeof text;
  *--at = '%';
  *--at = static_cast<char>('0' + ratio % 10);
  *--at = '.';
  ratio /= 10;
  // Runs at least once, so 5 becomes "0.5%" and not ".5%".
  do {
    *--at = static_cast<char>('0' + ratio % 10);
    ratio /= 10;
  } while (ratio != 0);
  return std::string(at, static_cast<std::size_t>(text + sizeof text - at));
}

void AddZipListingMember(ArchiveInfoRecord& listing, const UnzipMemberInfo& member, bool aes) {
  ++(member.attributes & 0x10 ? listing.folderCount : listing.fileCount);
  listing.totalUncompressedSize += member.uncompressedSize;
  listing.totalCompressedSize += member.compressedSize;
  if (member.attributes & kItemEncryptedBit) ++listing.encryptedCount;
  if (aes) ++listing.aesCount;
  // Counts method 9 and all those above it, which ZipMethodName calls "Unknown".
  if (member.method >= 9) ++listing.deflate64OrUnknownCount;
  // A minimum can only fall, so both fields must start high before the first member; from 0 they
  // would stay 0. With versions 0x0014002D the candidates are 45 here and 20 below.
  listing.lowestVersionMadeBy = std::min<std::int32_t>(listing.lowestVersionMadeBy, member.versions & 0xFF);
  listing.lowestVersionNeeded = std::min<std::int32_t>(listing.lowestVersionNeeded, (member.versions >> 16) & 0xFF);
}
