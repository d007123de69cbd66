// LHA and LZH archives for the engine: listed, tested and extracted through the LHA layer
// (platform/unlha), added to and deleted from through its command entry. The records of the last
// listing belong to the archive they came from: a walk or an information call on another archive (or
// on the same one changed since) reads that archive first.
#pragma once

#include <cstdint>
#include <string>

#include "common/records/archive_records.h"
#include "common/records/operation_callback.h"
#include "engine/formats/format_reader.h"

struct UnlhaItemInfo;

class CLhaAdapter : public CFormatReader {
 public:
  // The workers that decode members: as many as the cores this process may use (up to 8) unless given.
  explicit CLhaAdapter(unsigned memberThreads = 0);
  // 0 when the file is an LHA archive with items (count: their number), 1 otherwise.
  std::int32_t OpenArchive(const std::string& path, std::uint32_t& count) override;
  // 1 when nothing was listed, else 0; the count is not written.
  std::int32_t ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) override;
  // 0 when every member decodes to its size and CRC, else the layer's code of the first that does not.
  std::int32_t TestArchive(const std::string& path) override;
  // -1 when no item was taken; 0 when every taken item was written or skipped at the user's answer;
  // otherwise the code of the first member that failed.
  std::int32_t ExtractItems(const FormatExtractRequest& request) override;
  // The layer's result of adding the files of the file specification (quoted names or blank-separated words).
  std::int32_t AddItems(const std::string& path, const std::string& fileSpec);
  std::int32_t AddItems(const FormatAddRequest& request) override;
  // The layer's result of deleting the members of the name list (as the file spec).
  std::int32_t DeleteItems(const std::string& path, const std::string& nameList);
  std::int32_t DeleteItems(const std::string& path, const std::string& nameList, std::int32_t extra) override;
  // Both version fields 255, no comment.
  std::int32_t GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) override;

 private:
  std::int32_t Report(std::uint32_t code, const std::string& text, std::int32_t value) const;
  std::int32_t Percent(std::uint64_t n) const;
  // Lists the archive into the stored listing; with reports, the host's Found-item reports are sent.
  std::int32_t Read(const std::string& path, ArchiveItemVector* hostItems, bool reports);
  // Re-reads the archive unless the stored listing is of this very file as it is now.
  void Refresh(const std::string& path);
  std::int32_t TestMembers(const std::string& path);

  ArchiveItemVector listing_;
  ArchiveInfoRecord statistics_;
  std::uint32_t itemCount_ = 0;
  const unsigned memberThreads_;
};
