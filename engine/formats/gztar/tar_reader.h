// TAR archives (".TAR", read as ustar, GNU or pax): listing entry by entry, information, test and
// extract under the safe-target rules, and add and delete (tar_writer.cpp), which write a new archive
// beside the old one and put it in place only when it is complete.
#pragma once

#include "engine/formats/format_reader.h"

class CTarReader : public CFormatReader {
 public:
  std::int32_t OpenArchive(const std::string& path, std::uint32_t& count) override;
  std::int32_t ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) override;
  std::int32_t TestArchive(const std::string& path) override;
  std::int32_t ExtractItems(const FormatExtractRequest& request) override;
  // nameList: the quoted member names; "folder/*.*" takes the folder's whole content. extra set: a
  // pattern also takes matching members in sub-folders.
  std::int32_t DeleteItems(const std::string& path, const std::string& nameList, std::int32_t extra) override;
  std::int32_t AddItems(const FormatAddRequest& request) override;
  // Walks the archive again: file and folder counts, totals, version fields 10, no comment.
  std::int32_t GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) override;

 private:
  std::int32_t Walk(const std::string& path, ArchiveItemVector* items, ArchiveInfoRecord& statistics,
                    std::uint32_t& count);
};

// "R W X r w x oR oW oX", one part per permission bit from 0x100 down, "-" for a clear bit.
std::string TarModeText(std::uint32_t mode);
