// What every reader and adapter of the engine library shares: which selected items an extraction
// takes, the question about a target that already exists, the texts of the records, and the one way
// a stored member name becomes a file under the destination.
//
// Record names use "/" as their one separator (readers of formats that store "\" convert it); the
// host's folder tree splits on it and hands the same names back in selections.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/archive_records.h"
#include "common/operation_callback.h"
#include "platform/safefs/atomic_file.h"

// Record names matched against selection patterns, and the date texts of the records: the engine's
// own, kept apart from common's utility kit.
namespace ReaderSupport {

// Folder parts compared case-insensitively; names with MatchWildcardName. With subFolders set a
// pattern folder also takes items below it, compared on whole components ("a/" takes "a/b/x" but not
// "data/x"); a pattern without folder then takes matching names in every folder. recreateFolders is
// not consulted. An empty path or pattern answers false.
bool MatchPathWithWildcards(std::string_view path, std::string_view pattern, bool recreateFolders,
                            bool subFolders);

// A DOS date and time (date << 16 | time) read as local time; out-of-range fields are normalised as
// mktime does (day 0 is the last day of the month before). numeric: "%02d/%02d/%02d %02d:%02d:%02d"
// of month, day, two-digit year, hours, minutes, seconds; otherwise weekday, English month, day, time
// and four-digit year.
std::string FormatEntryDateTime(std::uint32_t dosDateTime, bool numeric);

}  // namespace ReaderSupport

// The numeric date text of FormatEntryDateTime for a time in seconds since 1970, in local time.
std::string FormatUnixDateTime(std::int64_t seconds);

// An empty (or missing) selection takes every item; otherwise the first entry whose name equals the
// item path (ignoring case) or matches it as a wildcard pattern takes it.
bool SelectionTakesItem(const ItemSelectionVector* selection, std::string_view itemPath,
                        bool recreateFolders, bool recurse);

// What a reader's information call hands on of its statistics: the two version fields, the counts of
// files and folders, both totals and the encrypted count (type, path and the other counts stay).
void CopyReaderStatistics(const ArchiveInfoRecord& from, ArchiveInfoRecord& to);

// "%d.%d%%" of a per-mille value capped at 1000.
std::string RatioText(std::uint32_t perMille);
// "0x%08lX" of a CRC-32.
std::string CrcText(std::uint32_t crc);
// A report text: the format's one "%s" filled with the item's name or path.
std::string ItemText(const char* format, std::string_view name);
// "Found Item '%s'..." (code 288).
std::string FoundItemText(std::string_view name);

// The answer to a rename question: the typed name's file-name part in the target's own folder. False
// (target unchanged) for a name that is empty, "." or "..".
bool RenameTargetInFolder(std::string& target, std::string_view newName);

// The engine's question for an existing target. The mode is the host's overwrite mode of the running
// extraction: 0 asks (code 289), 2 skips, 3 overwrites, with a "Skipping"/"Overwritting" report
// (292); any other value overwrites without a report. "Yes to all" turns the mode into 3 for the rest
// of the operation, so keep one decision object per operation.
class COverwriteDecision {
 public:
  enum class Verdict { Write, Skip, Fail };

  COverwriteDecision(std::int32_t overwriteMode, OperationCallback callback, void* context)
      : mode_(overwriteMode), callback_(callback), context_(context) {}

  // Write for a target that does not exist yet. For one that does: Write (target may now name the
  // file the user renamed it to, in the same folder), Skip, or Fail (cancelled, or the callback asked
  // to stop).
  Verdict Decide(std::string& target);
  std::int32_t Mode() const { return mode_; }

 private:
  std::int32_t Report(const std::string& text);

  std::int32_t mode_;
  OperationCallback callback_;
  void* context_;
};

namespace SafeTarget {
inline constexpr int kOk = 0;
inline constexpr int kRefused = 1;       // a ".." component: the member would leave the destination
inline constexpr int kFolderFailed = 2;  // a folder could not be made, or a symbolic link stands in the way
inline constexpr int kNothingLeft = 3;   // the name names the destination itself: skip it silently
}  // namespace SafeTarget

// Joins the destination and a stored member name by the one rule of platform/safefs/safe_destination.h
// (split on "/", and on "\" too when backslashSeparates; drive prefix and leading separators dropped;
// "." and empty components dropped; ".." refuses the name). Without recreateFolders only the last
// component is kept. The destination and every folder between it and the target are made, one level
// at a time without following a link; a level that is a symbolic link refuses the target. With
// isFolder the whole name is a folder and is made too; target then names that folder.
int BuildSafeTarget(const std::string& destination, std::string_view storedName,
                    bool backslashSeparates, bool recreateFolders, bool isFolder,
                    std::string& target);

// A member's file being written at a safe target (see safefs::AtomicFile): a symbolic link at the
// target is replaced, never followed, and a member that fails or is never committed leaves the old
// file as it was and nothing half-written behind. The mode is set exactly; members are not flushed to
// disk one by one.
class CSafeTargetFile : public safefs::AtomicFile {
 public:
  bool Open(const std::string& target, mode_t mode = 0644) { return AtomicFile::Open(target, {mode, false}); }
};
