#include "engine/formats/arj/arj_listing.h"

#include <cstdio>

#include "common/utility/utility_kit_text.h"
#include "engine/formats/reader_support.h"

namespace {

constexpr std::uint16_t kDosArchive = 0x20;
constexpr std::uint16_t kDosSystem = 0x04;
constexpr std::uint16_t kDosHidden = 0x02;
constexpr std::uint16_t kDosReadOnly = 0x01;

}  // namespace

std::string ArjMethodText(unsigned method) {
  static const char* const kTexts[] = {"Stored[m0]", "Best[m1]", "Normal[m2]", "Fast[m3]", "Fastest[m4]"};
  return method < 5 ? kTexts[method] : "";
}

std::string ArjAttributeText(const arj::CArjHeader& header) {
  std::string letters = "    ";
  // Attribute bits mean something only as MS-DOS wrote them.
  if (header.hostSystem == arj::kHostMsDos) {
    const std::uint16_t a = header.fileAttributes;
    letters = {(a & kDosArchive) ? 'A' : '-', (a & kDosSystem) ? 'S' : '-', (a & kDosHidden) ? 'H' : '-',
               (a & kDosReadOnly) ? 'R' : 'W'};
  }
  const char type = header.fileType <= arj::FileType::kVolumeLabel ? "BT?DV"[header.fileType] : 'D';
  char text[32];
  std::snprintf(text, sizeof text, "%4s%c%c%c%u%c%c%c", letters.c_str(),
                (header.flags & arj::Flag::kBackup) ? '*' : ' ', type, header.entryNamePosition > 0 ? '+' : ' ',
                static_cast<unsigned>(header.method), (header.flags & arj::Flag::kGarbled) ? 'G' : ' ',
                (header.flags & arj::Flag::kVolume) ? 'V' : ' ', (header.flags & arj::Flag::kExtFile) ? 'X' : ' ');
  return text;
}

std::string ArjRatioText(std::uint32_t compressedSize, std::uint32_t originalSize) {
  const std::uint32_t r = CUtilityKit::RatioPerMille(compressedSize, originalSize);
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u%%", r / 10, r % 10);
  return text;
}

std::string ArjDateTimeText(const arj::CArjHeader& header) {
  if (header.hostSystem == arj::kHostUnix) return FormatUnixDateTime(header.modified);
  return ReaderSupport::FormatEntryDateTime(header.modified, true);
}

bool IsArjFolderEntry(const arj::CArjHeader& header) {
  switch (header.fileType) {
    case arj::FileType::kBinary:
    case arj::FileType::kText:
    case arj::FileType::kVolumeLabel:
      return false;
    default:
      return true;
  }
}

ArchiveItemRecord MakeArjItemRecord(const arj::CArjHeader& header) {
  ArchiveItemRecord record;
  record.SetName(header.name);
  record.SetCrc(header.crc);
  record.SetMethodText(ArjMethodText(header.method));
  record.SetRatioText(ArjRatioText(header.compressedSize, header.originalSize));
  record.SetAttributesText(ArjAttributeText(header));
  record.SetDateTimeText(ArjDateTimeText(header));
  record.folderFlag = IsArjFolderEntry(header) ? 1 : 0;
  record.uncompressedSize = header.originalSize;
  record.compressedSize = header.compressedSize;
  return record;
}

void AddToArjStatistics(const arj::CArjHeader& header, ArchiveInfoRecord& statistics) {
  if (IsArjFolderEntry(header)) {
    ++statistics.folderCount;
  } else {
    ++statistics.fileCount;
  }
  if (header.flags & arj::Flag::kGarbled) ++statistics.encryptedCount;
  statistics.totalUncompressedSize += header.originalSize;
  statistics.totalCompressedSize += header.compressedSize;
}

ArchiveInfoRecord EmptyArjStatistics() {
  ArchiveInfoRecord statistics;
  statistics.lowestVersionMadeBy = 21;
  statistics.lowestVersionNeeded = 21;
  return statistics;
}
