// Cabinet files for the engine: recognised, listed, tested and extracted through the cabinet kit.
// Nothing is ever written into a cabinet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/archive_records.h"
#include "common/records/operation_callback.h"
#include "engine/formats/format_reader.h"

namespace cabkit {
struct CabMember;
}

class CCabAdapter : public CFormatReader {
 public:
  // 0 when the file is a cabinet (count: its number of files), 1 otherwise.
  std::int32_t OpenArchive(const std::string& path, std::uint32_t& count) override;
  // 1 when the last cabinet opened had no files or the walk failed, else 0; the count is not written.
  std::int32_t ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) override;
  // Decompresses every member and checks it, writing nothing: 0 when all are sound, 1 otherwise.
  std::int32_t TestArchive(const std::string& path) override;
  // 0 when every taken member was written (or skipped at the user's answer), 1 otherwise.
  std::int32_t ExtractItems(const FormatExtractRequest& request) override;
  // The statistics of the cabinet's listing; the compressed total is 97/100 of the file's size.
  std::int32_t GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) override;

 private:
  struct Walk;
  std::int32_t Report(std::uint32_t code, const std::string& text, std::int32_t value) const;
  void AddListed(const cabkit::CabMember& member, Walk& walk);
  // The extraction's walk; a test decompresses and checks every taken member, writing nothing.
  std::int32_t ExtractOrTest(const FormatExtractRequest& request, bool testFlag);

  ArchiveInfoRecord statistics_;
  std::uint32_t memberCount_ = 0;
};
