// The engine library's own reader of ARJ archives: recognise, list, test and extract. Nothing is ever
// written into an archive. Progress and questions go to the callback; without one nothing is reported
// and no question is asked.
//
// Results: 0 done, 1 an error (archive unreadable, a member that fails its CRC or could not be written
// or was skipped as encrypted or unsupported, a stop by the host), -1 nothing done (no entries,
// cancelled, an empty path).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "common/records/archive_records.h"
#include "common/records/operation_callback.h"
#include "engine/formats/arj/arj_header.h"
#include "engine/formats/format_reader.h"
#include "engine/formats/reader_support.h"
#include "platform/safefs/member_writer.h"
#include "platform/unlha/lh_decoder.h"

class CArjReader : public CFormatReader {
 public:
  // 0 when the file holds a main header in its first 25000 bytes (count = its entries), else 1.
  std::int32_t OpenArchive(const std::string& path, std::uint32_t& count) override;
  // Appends one record per entry; 0 when at least one was listed, else 1.
  std::int32_t ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) override;
  std::int32_t TestArchive(const std::string& path) override;
  std::int32_t ExtractItems(const FormatExtractRequest& request) override;
  // The statistics and comment of the archive's walk, walking it first unless the last walk was of
  // this very file as it is now.
  std::int32_t GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) override;

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  using File = std::unique_ptr<std::FILE, FileCloser>;

  // Opens the archive and reads its main header, whose comment goes to *comment when asked for.
  File OpenAtFirstEntry(const std::string& path, std::string* comment = nullptr);
  // Counts the entries and gathers the statistics and comment; false when there is no archive.
  bool Walk(const std::string& path);
  void WalkUnlessCurrent(const std::string& path);
  std::int32_t Report(std::uint32_t code, const std::string& text, std::int32_t value, std::int32_t firstNumber = 0,
                      std::int32_t secondNumber = 0);
  std::int32_t Percent(std::uint32_t entryNumber) const;
  // 0 extracted or passed over, -1 cancelled. An entry skipped or failed without stopping the
  // extraction sets endResult, what the extraction ends with when nothing worse happens: 1 for an
  // entry that is not written, kResultLeavesDestination (which outweighs it) for a refused name.
  // piece: why the entry, one piece of a file split over volumes, is not the file (empty when whole).
  std::int32_t ExtractEntry(std::FILE* file, const std::string& piece, const arj::CArjHeader& header,
                            safefs::MemberWriter& writer, COverwriteDecision& overwrite, std::int32_t& endResult);

  std::uint32_t entryCount_ = 0;
  std::string comment_;
  ArchiveInfoRecord statistics_;
  CLhDecoderState decoder_;  // the buffers and tables of every member's decoding
};
