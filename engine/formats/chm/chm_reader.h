// The engine's reader of compiled-help files: lists every directory entry but the storage
// internals, tests by decoding, and extracts the "/" entries under the destination. Read only.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "engine/formats/format_reader.h"

class CChmReader : public CFormatReader {
 public:
  std::int32_t OpenArchive(const std::string& path, std::uint32_t& count) override;
  std::int32_t ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) override;
  std::int32_t TestArchive(const std::string& path) override;
  std::int32_t ExtractItems(const FormatExtractRequest& request) override;
  // The statistics of the file's listing, with 97/100 of the file's size as compressed total; no
  // comment.
  std::int32_t GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) override;

 private:
  std::int32_t ExtractItems(const FormatExtractRequest& request, bool test);
  std::uint32_t RatioFor(std::uint64_t length);

  std::uint32_t itemCount_ = 0;
  ArchiveInfoRecord statistics_;
  // The listing's ratios of larger entries are not stored in the file; they are drawn from here.
  std::minstd_rand ratioSource_;
};
