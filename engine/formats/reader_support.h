// What every reader and adapter of the engine library shares: which selected items an extraction
// takes, the question about a target that already exists, and the texts of the records. Members are
// written to disk by safefs::MemberWriter.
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
#include "platform/safefs/member_placer.h"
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
// Why a member could not be placed: what the member placer answered, and the errno of the folder
// that could not be made.
std::string PlaceFailureReason(safefs::Placement placement, int error);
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
  Verdict Decide(std::string& target, std::string_view memberName = {}, const safefs::MemberPlacer* placer = nullptr);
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
