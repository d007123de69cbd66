// RAR archives for the engine: opened, listed, tested and extracted through the RAR library's
// functions. Nothing is ever written into a RAR archive.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "common/records/archive_records.h"
#include "common/records/operation_callback.h"
#include "engine/formats/format_reader.h"
#include "platform/safefs/member_writer.h"
#include "platform/unrar/unrar.h"

// The library's functions the adapter calls; tests put a scripted library here.
struct RarLibraryExports {
  RarHandle (*openArchiveEx)(RAROpenArchiveDataEx*) = RAROpenArchiveEx;
  int (*closeArchive)(RarHandle) = RARCloseArchive;
  int (*readHeaderEx)(RarHandle, RARHeaderDataEx*) = RARReadHeaderEx;
  int (*processFile)(RarHandle, int, const char*, const char*) = RARProcessFile;
  void (*setCallback)(RarHandle, UNRARCALLBACK, std::intptr_t) = RARSetCallback;
};

class CRarAdapter : public CFormatReader {
 public:
  explicit CRarAdapter(RarLibraryExports library = RarLibraryExports{});
  CRarAdapter(const CRarAdapter&) = delete;
  CRarAdapter& operator=(const CRarAdapter&) = delete;

  // 0 when the archive opens (count: how many items it holds, maybe none), 1 otherwise.
  std::int32_t OpenArchive(const std::string& path, std::uint32_t& count) override;
  // 1 when the archive cannot be opened or the listing was stopped before its first item, else 0.
  std::int32_t ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) override;
  // 0 when every item passed; the library's code for the first that failed; 1 when stopped.
  std::int32_t TestArchive(const std::string& path) override;
  // 0 after a last taken item that succeeded, -1 when none was taken, otherwise the failing item's
  // code or 1 when stopped.
  std::int32_t ExtractItems(const FormatExtractRequest& request) override;
  // The statistics and comment of the archive's listing.
  std::int32_t GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) override;

 private:
  RarHandle Open(const std::string& path, std::uint32_t mode, std::string* comment);
  std::int32_t Report(std::uint32_t code, const std::string& text, std::int32_t value, std::int32_t first = 0,
                      std::int32_t second = 0) const;
  std::int32_t Percent(std::uint32_t n) const;
  static int OnLibraryMessage(std::uint32_t message, std::intptr_t userData, std::intptr_t p1, std::intptr_t p2);
  // Tests the item placed at target and writes what the library hands over through the writer: 0, or
  // the library's code (error: the errno of a write that failed).
  int WriteItem(RarHandle handle, const RARHeaderDataEx& header, bool folder, const std::string& target,
                const std::string& linkSource, safefs::MemberWriter& writer, int& error);

  RarLibraryExports library_;
  bool loaded_ = false;
  ArchiveInfoRecord statistics_;
  std::string comment_;
  std::uint32_t itemCount_ = 0;
  std::string password_;  // of the running operation only
  // Where the data of the item being tested goes (false: it could not be written); none in a plain test.
  std::function<bool(const char* data, std::size_t size)> data_;
  mode_t umask_ = 022;  // the process's, read when an extraction starts
};
