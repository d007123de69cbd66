// GZIP archives (one stream of one or more gzip members, any extension): probe, listing, comment,
// test, extract, and creating one .gz file per source file beside the archive.
#pragma once

#include "engine/formats/format_reader.h"

class CGzipReader : public CFormatReader {
 public:
  // Count 1 whatever happens; 0 when the file begins with a gzip member header.
  std::int32_t OpenArchive(const std::string& path, std::uint32_t& count) override;
  std::int32_t ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) override;
  std::int32_t TestArchive(const std::string& path) override;
  std::int32_t ExtractItems(const FormatExtractRequest& request) override;
  std::int32_t AddItems(const FormatAddRequest& request) override;
  // The comment of the archive named by path (empty at 131072 bytes or more) and zero counts.
  std::int32_t GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) override;
};

// The member's name: the stored name's last component, or, without one, the archive's name with
// ".tgz"/".taz" turned into ".tar" and ".gz"/".z" dropped.
std::string GzipMemberName(const std::string& archivePath, bool hasStoredName, const std::string& storedName);
