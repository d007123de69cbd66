// What every reader or adapter of the engine library answers: does this file look like mine, list,
// test, extract, and for some formats add and delete. The engine object dispatches by the table of
// registered formats; a format registers itself with a static FormatRegistration in its own source.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/archive_records.h"
#include "common/operation_callback.h"

struct FormatExtractRequest {
  std::string path;
  std::string fileSpec;   // used by GZIP and TAR only
  std::string destination;
  std::string nameList;   // used by GZIP and TAR only
  const ItemSelectionVector* selection = nullptr;  // the engine's private copy; empty takes every item
  bool recurse = false;
  bool recreateFolders = true;
  std::int32_t overwriteMode = 0;  // 0 ask (289), 2 skip, 3 overwrite, other: overwrite silently
};

struct FormatAddRequest {
  std::string path;
  std::string baseFolder;
  std::string fileSpec;
  std::string includeList;
  std::string comment;
  std::int32_t pathMode = 0;
  std::int32_t level = 0;
  bool recurse = false;
};

class CFormatReader {
 public:
  virtual ~CFormatReader() = default;

  void SetCallback(OperationCallback callback) { callback_ = callback; }
  OperationCallback Callback() const { return callback_; }

  // 0 when the file is an archive of this format (count set to its item count), non-zero otherwise.
  virtual std::int32_t Open(const std::string& path, std::uint32_t& count) = 0;
  // Appends one record per item; replaces the reader's statistics and comment.
  virtual std::int32_t List(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) = 0;
  virtual std::int32_t Test(const std::string& path) = 0;
  virtual std::int32_t Extract(const FormatExtractRequest& request) = 0;
  virtual std::int32_t Delete(const std::string& /*path*/, const std::string& /*nameList*/,
                              std::int32_t /*extra*/) {
    return -1;
  }
  virtual std::int32_t Add(const FormatAddRequest& /*request*/) { return -1; }
  // The statistics and comment of the last listing.
  virtual std::int32_t GetInfo(const std::string& path, ArchiveInfoRecord& statistics,
                               std::string& comment) = 0;

 protected:
  OperationCallback callback_ = nullptr;
};

// Places in OpenArchive's probe sequence. The gzip content probe comes first and runs for every file;
// the others are tried by extension, in this order, and the first that opens the file wins.
namespace ProbeOrder {
inline constexpr int GZIP = 0;
inline constexpr int TAR = 10;
inline constexpr int ARJ = 20;
inline constexpr int CAB = 30;
inline constexpr int RAR = 40;
inline constexpr int LHA = 50;
inline constexpr int CHM = 60;
}  // namespace ProbeOrder

struct FormatEntry {
  int probeOrder = 0;  // place in OpenArchive's probe sequence, lowest first
  // Upper-case extensions (".LZH") and the ArchiveType each one reports.
  std::vector<std::pair<std::string, std::int32_t>> extensions;
  CFormatReader& (*reader)() = nullptr;  // the format's one process-wide reader
  // A content probe: Open runs for every file whatever its extension, success reports contentType,
  // and the probing goes on (a later extension match overrides it).
  bool probesEveryFile = false;
  std::int32_t contentType = -1;
  // The reader is made only when an OpenArchive reaches this entry's place; until then every slot
  // answers 1 for its types.
  bool madeOnFirstReach = false;
};

// Registered formats, sorted by probeOrder.
const std::vector<FormatEntry>& RegisteredFormats();

struct FormatRegistration {
  explicit FormatRegistration(FormatEntry entry);
};
