// What every format of the engine library answers: does this file look like mine, list, test,
// extract, the information of an archive, and for some formats add and delete. The engine object
// dispatches by the table of registered formats; each format registers itself at the end of its
// reader's source, with a static FormatRegistration whose entry names ProcessWideReader<its class>.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/records/archive_records.h"
#include "common/records/operation_callback.h"
#include "platform/winbase/callback_codes.h"

struct FormatExtractRequest {
  std::string path;
  std::string fileSpec{};  // used by GZIP and TAR only
  std::string destination;
  std::string nameList{};                          // used by GZIP and TAR only
  const ItemSelectionVector* selection = nullptr;  // the engine's private copy; empty takes every item
  bool recurse = false;
  bool recreateFolders = true;
  // Ask (289, or 272 for GZIP and TAR), Skip, Overwrite; other values overwrite silently
  // (COverwriteDecision).
  std::int32_t overwriteMode = OverwriteMode::Ask;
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
  // The archive is made afresh with the added files alone: no member of one at path is kept.
  bool newArchive = false;
};

// Which file, as it is now, a reader's stored statistics came from: its path, size and modification
// time (a file that cannot be read has size -1 and is never current).
struct ArchiveStamp {
  std::string path;
  std::int64_t size = -1;
  std::int64_t modified = 0;  // nanoseconds since 1970

  static ArchiveStamp Of(const std::string& path);
  friend bool operator==(const ArchiveStamp&, const ArchiveStamp&) = default;
};

// The one contract of every format. Each operation reports to the callback stored last (none: no
// reports and no questions); results are the format's own codes, 0 for success, and
// kResultNotHandled from the operations a format does not offer.
class CFormatReader {
 public:
  virtual ~CFormatReader() = default;

  void SetCallback(OperationCallback callback) { callback_ = callback; }
  OperationCallback Callback() const { return callback_; }

  // 0 when the file is an archive of this format (count set to its item count), non-zero otherwise.
  virtual std::int32_t OpenArchive(const std::string& path, std::uint32_t& count) = 0;
  // Appends one record per item; the statistics and comment stored become this archive's.
  virtual std::int32_t ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) = 0;
  virtual std::int32_t TestArchive(const std::string& path) = 0;
  virtual std::int32_t ExtractItems(const FormatExtractRequest& request) = 0;
  virtual std::int32_t DeleteItems(const std::string& /*path*/, const std::string& /*nameList*/,
                                   std::int32_t /*extra*/) {
    return kResultNotHandled;
  }
  virtual std::int32_t AddItems(const FormatAddRequest& /*request*/) { return kResultNotHandled; }
  // The statistics and comment of the archive at path, never another's: those of the last listing
  // when it read this very file as it is now, otherwise gathered from the file at once, without
  // reports. Fields the format does not keep are left as they are (the engine zeroes them first). 0
  // when done; a format that reads the archive for it may answer that read's failure.
  virtual std::int32_t GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) = 0;

 protected:
  // A listing calls this before it reads path: the statistics it leaves, whatever they become, are
  // that file's.
  void NoteListed(const std::string& path) { listed_ = ArchiveStamp::Of(path); }
  // True when the statistics stored came from listing this very file as it is now.
  bool ListedIs(const std::string& path) const;
  // Lists path again, into nothing and without reports, unless ListedIs(path).
  void ListUnlessCurrent(const std::string& path);

  OperationCallback callback_ = nullptr;

 private:
  ArchiveStamp listed_;
};

// The format's one process-wide reader, made on first use; registrations name it.
template <typename Reader>
CFormatReader& ProcessWideReader() {
  static Reader reader;
  return reader;
}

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
  // A claim by content for a file that no probe recognised (a volume of a set named by its number,
  // NAME.a01): when it holds, Open is run, and its success reports the first extension's type.
  bool (*claims)(const std::string& path) = nullptr;
};

// Registered formats, sorted by probeOrder.
const std::vector<FormatEntry>& RegisteredFormats();

struct FormatRegistration {
  explicit FormatRegistration(FormatEntry entry);
};
