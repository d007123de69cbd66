// What every reader and adapter of the engine library shares: which selected items an extraction
// takes, the question about a target that already exists, the texts of the records, and the one way
// a stored member name becomes a file under the destination.
//
// Record names use "/" as their one separator (readers of formats that store "\" convert it); the
// host's folder tree splits on it and hands the same names back in selections.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/records/archive_records.h"
#include "common/records/operation_callback.h"
#include "platform/safefs/atomic_file.h"
#include "platform/safefs/folder_walk.h"
#include "platform/safefs/safe_destination.h"
#include "platform/winbase/callback_codes.h"
#include "platform/winbase/item_list.h"
#include "platform/winbase/name_selection.h"
#include "platform/winbase/overwrite_decision.h"

// Record names matched against selection patterns, and the date texts of the records: the engine's
// own, kept apart from common's utility kit.
namespace ReaderSupport {

// Folder parts compared case-insensitively; names with MatchWildcardName. With subFolders set a
// pattern folder also takes items below it, compared on whole components ("a/" takes "a/b/x" but not
// "data/x"); a pattern without folder then takes matching names in every folder. recreateFolders is
// not consulted. An empty path or pattern answers false.
bool MatchPathWithWildcards(std::string_view path, std::string_view pattern, bool recreateFolders, bool subFolders);

// A DOS date and time (date << 16 | time) read as local time; out-of-range fields are normalised as
// mktime does (day 0 is the last day of the month before). numeric: "%02d/%02d/%02d %02d:%02d:%02d"
// of month, day, two-digit year, hours, minutes, seconds; otherwise weekday, English month, day, time
// and four-digit year.
std::string FormatEntryDateTime(std::uint32_t dosDateTime, bool numeric);

}  // namespace ReaderSupport

// The numeric date text of FormatEntryDateTime for a time in seconds since 1970, in local time.
std::string FormatUnixDateTime(std::int64_t seconds);

// The items a selection takes, built once for a run so that each item costs a few lookups however
// many names are selected. An exact entry takes the item whose path equals it (ignoring ASCII case)
// and no other, whatever characters it holds. Any other entry takes that item too, and what
// MatchPathWithWildcards finds it to match: entries whose name part holds no wildcard ("*", "?", "!")
// are looked up, the whole path and with recurse the name under each folder the path's folder lies
// below; the others are tried in turn.
class CSelectionFilter {
 public:
  // An empty (or missing) selection takes every item.
  CSelectionFilter(const ItemSelectionVector* selection, bool recurse);
  // Only what the names (none exact) take: nothing for no names.
  CSelectionFilter(const std::vector<std::string>& names, bool recurse);
  // Nothing until entries are added.
  explicit CSelectionFilter(bool recurse) : recurse_(recurse) {}

  void Add(std::string_view name, bool exact);
  bool Takes(std::string_view itemPath) const;
  // What the entries that are not exact take.
  bool RuleTakes(std::string_view itemPath) const;
  // Each name looked up and each pattern tried adds one to *counter.
  void CountComparisonsInto(std::size_t* counter) {
    names_.CountComparisonsInto(counter);
    exact_.CountComparisonsInto(counter);
  }

 private:
  NameSelection names_{true};
  NameSelection exact_{true};  // looked up by the whole path alone, never under other folders
  bool hasExact_ = false;
  bool all_ = false;
  bool takesEmpty_ = false;  // an empty entry takes the empty path alone
  bool recurse_ = false;
};

// The items of a list in the grammar of platform/winbase/item_list.h as selection entries: a quoted
// item is one exact name (as the ZIP kit reads it), an unquoted one a name or a wildcard pattern.
ItemSelectionVector ListedSelection(std::string_view text, ItemSeparator separator = ItemSeparator::Blanks);

// "%d.%d%%" of a per-mille value capped at 1000.
std::string RatioText(std::uint32_t perMille);
// A report text: the format's one "%s" filled with the item's name or path.
std::string ItemText(const char* format, std::string_view name);
// "Found Item '%s'..." (code 288).
std::string FoundItemText(std::string_view name);

// Why a member's file could not be written, from the errno of the failure: a full disk (a quota, or
// a file over the size the system allows, included) in the ZIP kit's words, anything else in the
// system's.
std::string WriteFailureReason(int error);
// Why a member could not be placed: a SafeTarget code of CMemberPlacer::Place or BuildSafeTarget,
// and the errno of the folder that could not be made.
std::string PlaceFailureReason(int built, int error);
// Tells the host that a member was not extracted, and why, as the ZIP kit does: "Skipping '%s': "
// and the reason, as an item note (code 292, item at 100) from the sender context. The host's answer:
// non-zero asks to stop.
std::int32_t ReportMemberFailure(OperationCallback callback, void* context, std::string_view name,
                                 std::string_view reason);

// The answer to a rename question: the typed name's file-name part in the target's own folder. False
// (target unchanged) for a name that is empty, "." or "..".
bool RenameTargetInFolder(std::string& target, std::string_view newName);

// What the notices of the skip and overwrite modes say: "Skipping '%s'..." / "Overwritting '%s'..."
// as code 292 with the target path and the total at 100, the same with the member's name and the
// item at 100, or nothing at all.
enum class OverwriteNotice { TargetPathAtTotal, MemberNameAtItem, None };

class CMemberPlacer;

// The engine's readers' side of the overwrite decision (platform/winbase/overwrite_decision.h): it looks
// for the target, tells the host of the skip and overwrite modes, and puts the question through the
// callback. The mode is the host's overwrite mode of the running extraction: OverwriteMode::Ask asks
// with the question code, Skip keeps the file, Overwrite replaces it (both with the notice), any other
// value replaces it without a notice. The question is 289 (EngineOverwrite: the target path as text,
// no record, the answer preset to Yes) or 272 (RenameQuestion: a RenameQuestionRecord with the member
// name and the target, the answer preset to Keep); a callback that returns non-zero cancels. YesToAll
// holds for the rest of the operation, so keep one decision object per operation; a new name moves the
// target within its folder. Without a callback nobody can be asked, and the existing file is kept; the
// other modes need no callback.
class COverwriteDecision {
 public:
  using Verdict = OverwriteDecision::Verdict;

  COverwriteDecision(std::int32_t overwriteMode, std::uint32_t questionCode, OverwriteNotice notice,
                     OperationCallback callback, void* context)
      : decision_(overwriteMode),
        questionCode_(questionCode),
        notice_(notice),
        callback_(callback),
        context_(context) {}

  // Write for a target that does not exist yet (or is a folder). For one that does: Write (target
  // may now name the file the user renamed it to, in the same folder), Skip, or Fail (cancelled, or
  // the callback asked to stop). memberName names the member in a 272 question and in notices that
  // name the member. With the placer that placed target, the target is looked up in the folder it
  // holds open instead of by its whole path.
  Verdict Decide(std::string& target, std::string_view memberName = {}, const CMemberPlacer* placer = nullptr);
  std::int32_t Mode() const { return decision_.Mode(); }

 private:
  std::int32_t Ask(std::string& target, std::string_view memberName);
  void Notify(const char* format, const std::string& target, std::string_view memberName);

  OverwriteDecision decision_;
  std::uint32_t questionCode_;
  OverwriteNotice notice_;
  OperationCallback callback_;
  void* context_;
};

namespace SafeTarget {
inline constexpr int kOk = 0;
inline constexpr int kRefused = 1;       // a ".." component or a symbolic link in the way: the member
                                         // would leave the destination (safefs::kResultLeavesDestination)
inline constexpr int kFolderFailed = 2;  // a folder could not be made
inline constexpr int kNothingLeft = 3;   // the name names the destination itself: a folder is there
                                         // already, a file cannot be written (named, a failure)
}  // namespace SafeTarget

// Joins the destination and a stored member name by the one rule of platform/safefs/safe_destination.h
// (split on "/", and on "\" too when backslashSeparates; drive prefix and leading separators dropped;
// "." and empty components dropped; ".." refuses the name). Without recreateFolders only the last
// component is kept. The destination and every folder between it and the target are made, one level
// at a time without following a link; a level that is a symbolic link refuses the target. With
// isFolder the whole name is a folder and is made too; target then names that folder.
int BuildSafeTarget(const std::string& destination, std::string_view storedName, bool backslashSeparates,
                    bool recreateFolders, bool isFolder, std::string& target);

// A member's file being written at a safe target (see safefs::AtomicFile): a symbolic link at the
// target is replaced, never followed, and a member that fails or is never committed leaves the old
// file as it was and nothing half-written behind. The mode is set exactly; members are not flushed to
// disk one by one.
class CSafeTargetFile : public safefs::AtomicFile {
 public:
  bool Open(const std::string& target, mode_t mode = 0644) { return AtomicFile::Open(target, {mode, false}); }
};

// Places the members of one extraction below its destination by the rule of BuildSafeTarget, and
// keeps the destination and the folders of the last member open (the levels safefs::FolderWalk keeps),
// so that the members of one folder cost no walk through the folders each: an extraction of many
// small files spends most of its time on the way to them. A folder the extraction has opened stays
// the one written into (no member replaces a folder).
class CMemberPlacer {
 public:
  CMemberPlacer(std::string destination, bool backslashSeparates, bool recreateFolders)
      : destination_(std::move(destination)), backslash_(backslashSeparates), recreateFolders_(recreateFolders) {}

  using Folder = safefs::FolderWalk::Folder;

  // As BuildSafeTarget.
  int Place(std::string_view storedName, bool isFolder, std::string& target);
  // Called with the path of every folder the placing is about to open or make anew, before it does:
  // a writer with files still to be made lets one that would stand there be made first.
  void BeforeNewFolder(std::function<void(const std::string& path)> guard) { guard_ = std::move(guard); }
  // The folder the last target was placed in (where a name the overwrite decision gave it lies too),
  // held for as long as a file being written in it needs it; null before the first placing.
  const Folder& FolderOf() const { return walk_ ? walk_->Last() : kNoFolder; }
  // True when target's folder was made by this placer, every target placed since lies in it, and no
  // target of this name was noted in it before: nothing of this extraction stands there. Notes the
  // name. For a writer that notes every name it may write (the overwrite decision's new names too),
  // so that the members of a new folder need no lookup each.
  bool FirstNameInNewFolder(const std::string& target);
  // Opens the file for target in the folder opened for it.
  bool OpenFile(safefs::AtomicFile& file, const std::string& target, const safefs::AtomicFileOptions& options);
  // True when something other than a folder (a symbolic link included) stands at target, looked up
  // as OpenFile finds it.
  bool NonFolderAt(const std::string& target) const;

 private:
  int LastFolder() const {
    const Folder& folder = FolderOf();
    return folder ? folder->Get() : -1;
  }

  std::string destination_;
  bool backslash_;
  bool recreateFolders_;
  std::function<void(const std::string& path)> guard_;
  inline static const Folder kNoFolder;
  std::optional<safefs::FolderWalk> walk_;  // from the first placing on
  bool lastFolderNew_ = false;              // the last folder was made by this placer and has been the last since
  std::unordered_set<std::string> namesInNewFolder_;
};

// The file name part of a target path.
std::string TargetLeaf(const std::string& target);
