// The ARJ file layout: the search for the main header and the reading of one basic header with its
// CRC and extended headers. Every field is checked against the header's own size before it is read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace arj {

inline constexpr std::size_t kMaxBasicHeaderSize = 2600;
inline constexpr long kMainHeaderSearchLimit = 25000;

namespace FileType {
inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kText = 1;
inline constexpr std::uint8_t kCommentHeader = 2;
inline constexpr std::uint8_t kDirectory = 3;
inline constexpr std::uint8_t kVolumeLabel = 4;
}  // namespace FileType

namespace Flag {
inline constexpr std::uint8_t kGarbled = 0x01;
inline constexpr std::uint8_t kVolume = 0x04;
inline constexpr std::uint8_t kExtFile = 0x08;
inline constexpr std::uint8_t kPathSymbol = 0x10;
inline constexpr std::uint8_t kBackup = 0x20;
}  // namespace Flag

inline constexpr std::uint8_t kHostMsDos = 0;
inline constexpr std::uint8_t kHostUnix = 2;

struct CArjHeader {
  std::uint8_t firstHeaderSize = 0;
  std::uint8_t archiverVersion = 0;
  std::uint8_t minVersionToExtract = 0;
  std::uint8_t hostSystem = 0;
  std::uint8_t flags = 0;
  std::uint8_t method = 0;
  std::uint8_t fileType = 0;
  // MS-DOS date and time (date << 16 | time); arj on UNIX hosts stores seconds since 1970 instead.
  std::uint32_t modified = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t originalSize = 0;
  std::uint32_t crc = 0;
  std::uint16_t entryNamePosition = 0;
  std::uint16_t fileAttributes = 0;
  // The stored name in UTF-8 (CP437 for MS-DOS and for bytes that are not UTF-8), with "/" as its
  // one separator; a "\" separates only in names from hosts whose paths use it.
  std::string name;
  std::string comment;  // UTF-8 like the name
  long dataOffset = 0;  // where the entry's compressed bytes start
};

// Finds the main header in the first kMainHeaderSearchLimit bytes (a self-extractor may stand before
// it) and leaves the file positioned on it; false when there is none.
bool FindMainHeader(std::FILE* file);

enum class HeaderRead {
  kHeader,  // a valid header; the file stands at the entry's data
  kEnd,     // the end marker (header id, size 0)
  kBad,     // wrong id, size above 2600, CRC mismatch, a field outside the header, a negative size,
            // or the end of the file
};

// Reads the header at the file's position with its extended headers.
HeaderRead ReadHeader(std::FILE* file, CArjHeader& header);

// Positions the file after the entry's data.
bool SkipEntryData(std::FILE* file, const CArjHeader& header);

// True when the decoder can reproduce the entry: version, method, flags and file type allow it.
bool IsExtractable(const CArjHeader& header);

}  // namespace arj
