/*
 * Decides which members an extraction takes, what happens to a target that already exists, and how
 * records and failures are worded. A CSelectionFilter is filled through Add before it is asked:
 * Takes settles the take-all, empty-path and exact cases, then RuleTakes looks names up and tries
 * patterns with MatchPathWithWildcards. COverwriteDecision::Decide looks for the target when the
 * mode depends on it, and only if something stands there does it notify the host or put the
 * question through Ask. The mode is held in decision_, so one answer can settle later members too.
 */
#include "engine/formats/reader_support.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/utility/utility_kit_files.h"
#include "platform/safefs/safe_destination.h"
#include "platform/winbase/local_time_zone.h"

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // std::tolower is undefined for negative values other than EOF, so each byte goes in as an
  // unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Folder part (up to and including the last "/") and name part of a record name.
std::pair<std::string_view, std::string_view> SplitRecordName(std::string_view path) {
  // "docs/a.txt" splits into "docs/" and "a.txt", and "docs/" into "docs/" and an empty name. Both
  // views point into path, so its storage must outlive them.
  const auto slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {std::string_view{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string NumericDateText(const std::tm& when) {
  char text[64];
  // tm_mon counts from 0 and tm_year from 1900: a tm_year of 105 is 2005 and prints as 05.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", when.tm_mon + 1, when.tm_mday,
                (when.tm_year + 1900) % 100, when.tm_hour, when.tm_min, when.tm_sec);
  return text;
}

}  // namespace

namespace ReaderSupport {

bool MatchPathWithWildcards(std::string_view path, std::string_view pattern, bool /*recreateFolders*/,
                            bool subFolders) {
  // Without this test an empty pattern with subFolders would take every folder record, since both
  // names are empty and the empty folder is a prefix of "a/".
  if (path.empty() || pattern.empty()) return false;
  const auto [pathFolderView, pathName] = SplitRecordName(path);
  const auto [patternFolderView, patternName] = SplitRecordName(pattern);
  // A record that ends in "/" has an empty name part, and it matches a pattern that ends in "/" as
  // well.
  const bool namesMatch =
      CUtilityKit::MatchWildcardName(pathName, patternName) == 1 || (pathName.empty() && patternName.empty());
  const std::string pathFolder = Lower(pathFolderView);
  const std::string patternFolder = Lower(patternFolderView);
  if (pathFolder == patternFolder) return namesMatch;
  // The pattern folder ends in "/" (or is empty), so a prefix test stops at a component boundary.
  if (subFolders && patternFolder.size() < pathFolder.size() &&
      pathFolder.compare(0, patternFolder.size(), patternFolder) == 0) {
    return namesMatch;
  }
  return false;
}

std::string FormatEntryDateTime(std::uint32_t dosDateTime, bool numeric) {
  // The date holds 7 bits of years since 1980, 4 of month and 5 of day; the time holds 5 bits of
  // hours, 6 of minutes and 5 of two-second steps. 0x3221 is 25, 1, 1 and 0x6C65 is 13, 35, 5,
  // which together read 2005-01-01 13:35:10.
  const std::uint32_t date = dosDateTime >> 16;
  const std::uint32_t time = dosDateTime & 0xFFFF;
  std::tm when{};
  // The fields as the calendar conversion leaves them (carried over where out of range, a local time
  // the clocks skip moved past the change), from the zone's table where it has one: the system's
  // conversion looks at the zone file for every member listed.
  if (const auto zone = LocalTimeZone::Current()) {
    std::size_t hint = 0;
    const std::int64_t moment = zone->ToUtc(LocalTimeZone::LocalSeconds(1980 + (date >> 9), (date >> 5) & 15, date & 31,
                                                                        time >> 11, (time >> 5) & 63, 2 * (time & 31)),
                                            hint);
    // The offset is taken at the moment itself, so a skipped 02:30 in a change from UTC+1 to UTC+2
    // becomes 01:30 UTC and then 03:30. gmtime_r only splits the sum into fields and must not
    // apply the zone again.
    const auto local = static_cast<std::time_t>(moment + zone->OffsetAt(moment));
    gmtime_r(&local, &when);
  } else {
    when.tm_sec = static_cast<int>(2 * (time & 31));
    when.tm_min = static_cast<int>((time >> 5) & 63);
    when.tm_hour = static_cast<int>(time >> 11);
    when.tm_mday = static_cast<int>(date & 31);
    when.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
    when.tm_year = static_cast<int>(80 + (date >> 9));
    // -1 leaves it to mktime to find out whether daylight saving time holds. The call is made for
    // its effect on when: it normalises the fields and fills in the weekday that strftime needs
    // below.
    when.tm_isdst = -1;
    std::mktime(&when);
  }
  if (numeric) return NumericDateText(when);
  char text[64];
  {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char weekday[32] = {};
    std::strftime(weekday, sizeof weekday, "%a", &when);
    weekday[3] = '\0';
    // The month comes from the table and not from the locale, unlike the weekday. The clamp keeps
    // the index inside the table should a failed mktime leave the month as stored, where a month
    // field of 0 gives -1.
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %02d", weekday, kMonths[std::clamp(when.tm_mon, 0, 11)],
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec, when.tm_year + 1900);
  }
  return text;
}

}  // namespace ReaderSupport

std::string FormatUnixDateTime(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm when{};
  // A time whose year does not fit the tm structure has no text, and the result is empty.
  if (localtime_r(&time, &when) == nullptr) return {};
  return NumericDateText(when);
}

std::string ItemText(const char* format, std::string_view text) {
  const std::string value(text);
  // The first call only measures. The copy in value is needed because a string_view need not end
  // in a null character, which "%s" relies on.
  const int length = std::snprintf(nullptr, 0, format, value.c_str());
  std::string out(static_cast<std::size_t>(std::max(length, 0)), '\0');
  // The size passed counts the terminator, which lands on the string's own closing null character.
  std::snprintf(out.data(), out.size() + 1, format, value.c_str());
  return out;
}

std::string WriteFailureReason(int error) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return "the disk is full";
  // An errno of 0 has no failure to describe, so the system's text is left out.
  if (error == 0) return "the file cannot be written";
  return std::string("the file cannot be written (") + std::strerror(error) + ")";
}

std::string PlaceFailureReason(safefs::Placement placement, int error) {
  // The placement is looked at before the errno, which only says something about a folder that
  // could not be made.
  if (placement == safefs::Placement::Refused) return "it would be written outside the destination";
  if (placement == safefs::Placement::NothingLeft) return "it has no file name";
  if (error == ENAMETOOLONG) return "its name is longer than the system takes";
  if (error == 0) return "its folder cannot be made";
  return std::string("its folder cannot be made (") + std::strerror(error) + ")";
}

std::int32_t ReportMemberFailure(OperationCallback callback, void* context, std::string_view name,
                                 std::string_view reason) {
  // With nobody to report to, nobody can ask to stop, so the run goes on.
  if (!callback) return 0;
  const std::string text = "Skipping '" + std::string(name) + "': " + std::string(reason);
  // The callback takes two strings it may write to, so each gets its own copy of the text. What it
  // leaves there or in answer is dropped; its return value alone counts.
  std::string first = text, second = text;
  std::int32_t answer = 0;
  return callback(OperationCode::ItemAndTotal, text.c_str(), 0, context, nullptr, 100, 0, &first, &second, &answer);
}

CSelectionFilter::CSelectionFilter(const ItemSelectionVector* selection, bool recurse) : recurse_(recurse) {
  all_ = selection == nullptr || selection->empty();
  if (!all_)
    for (const auto& entry : *selection) Add(entry.name.ToUtf8(), entry.exact);
}

CSelectionFilter::CSelectionFilter(const std::vector<std::string>& names, bool recurse) : recurse_(recurse) {
  // all_ keeps its default of false here, which is why an empty list of names takes nothing while
  // an empty selection takes everything.
  for (const auto& name : names) Add(name, false);
}

void CSelectionFilter::Add(std::string_view name, bool exact) {
  if (name.empty()) {
    takesEmpty_ = true;
  } else if (exact) {
    // Exact entries are sorted out before the search for wildcards, so a "*" in such a name stays
    // an ordinary character.
    exact_.AddName(name);
    hasExact_ = true;
  } else if (SplitRecordName(name).second.find_first_of("*?!") == std::string_view::npos) {
    // Only the name part is searched for wildcards, as folder parts are compared literally:
    // "s*c/x.c" is a plain name in the folder "s*c/".
    names_.AddName(name);
  } else {
    names_.AddPattern(name);
  }
}

bool CSelectionFilter::Takes(std::string_view itemPath) const {
  if (all_) return true;
  if (itemPath.empty()) return takesEmpty_;
  // The flag spares a selection without exact entries one lookup for each item.
  if (hasExact_ && exact_.HasName(itemPath)) return true;
  return RuleTakes(itemPath);
}

bool CSelectionFilter::RuleTakes(std::string_view itemPath) const {
  if (names_.HasName(itemPath)) return true;
  if (recurse_) {
    // An entry's folder also takes its name in the folders below it: the name is looked up under
    // each folder that holds the item's own, the top ("") included.
    const auto [folder, name] = SplitRecordName(itemPath);
    std::string key;
    // For "a/b/x" the folder is "a/b/" and end runs through 0 and 2, so the keys are "x" and
    // "a/x". At 4 the loop ends, since the full path has been looked up above. Each step moves
    // past a "/", and the folder ends in one, so find succeeds every time.
    for (std::size_t end = 0; end < folder.size(); end = folder.find('/', end) + 1) {
      key.assign(folder.substr(0, end)).append(name);
      if (names_.HasName(key)) return true;
    }
  }
  // Patterns come last because each of them may have to be tried, while a name costs one lookup.
  return names_.AnyPattern([&](std::string_view pattern) {
    return ReaderSupport::MatchPathWithWildcards(itemPath, pattern, true, recurse_);
  });
}

ItemSelectionVector ListedSelection(std::string_view text, ItemSeparator separator) {
  ItemSelectionVector selection;
  for (const ListItem& item : ParseItemList(text, separator).items)
    selection.push_back({BStr::FromUtf8(item.text), 0, 0, item.quoted});
  return selection;
}

std::string RatioText(std::uint32_t perMille) {
  // The cap comes before the formatting, so the longest text is "100.0%" and fits the buffer.
  perMille = std::min<std::uint32_t>(perMille, 1000);
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d%%", static_cast<int>(perMille / 10), static_cast<int>(perMille % 10));
  return text;
}

bool RenameTargetInFolder(std::string& target, std::string_view newName) {
  const auto slash = newName.find_last_of('/');
  const std::string_view fileName = slash == std::string_view::npos ? newName : newName.substr(slash + 1);
  // The checks come before target is touched, which keeps it unchanged on failure. "docs/" is
  // refused as well, since nothing follows its last "/".
  if (fileName.empty() || fileName == "." || fileName == "..") return false;
  const auto targetSlash = target.find_last_of('/');
  const std::string folder = targetSlash == std::string::npos ? std::string() : target.substr(0, targetSlash + 1);
  // With the target "/out/a.txt" and the typed name "../x/b.txt" the result is "/out/b.txt": the
  // typed folders are dropped.
  target = CUtilityKit::JoinPath(folder, fileName);
  return true;
}

std::string FoundItemText(std::string_view name) { return ItemText("Found Item '%s'...", name); }

void COverwriteDecision::Notify(const char* format, const std::string& target, std::string_view memberName) {
  if (callback_ == nullptr || notice_ == OverwriteNotice::None) return;
  const bool byName = notice_ == OverwriteNotice::MemberNameAtItem;
  const std::string text = ItemText(format, byName ? memberName : std::string_view(target));
  std::int32_t answer = 0;
  // The two numbers are the item's and the total's progress, and the wording picks which of them
  // is 100. The notice only informs: neither the return value nor answer is looked at.
  callback_(OperationCode::ItemAndTotal, text.c_str(), 0, context_, nullptr, byName ? 100 : 0, byName ? 0 : 100,
            nullptr, nullptr, &answer);
}

std::int32_t COverwriteDecision::Ask(std::string& target, std::string_view memberName) {
  std::string newName;
  const bool withRecord = questionCode_ == OperationCode::RenameQuestion;
  RenameQuestionRecord question{std::string(memberName), target, {}};
  // This is what a host that leaves the answer alone has chosen: keep the file for the question
  // with a record, replace it for the other.
  std::int32_t answer = withRecord ? OperationAnswer::Keep : OperationAnswer::Yes;
  if (callback_(questionCode_, withRecord ? nullptr : target.c_str(), 0, context_, withRecord ? &question : nullptr, 0,
                0, &newName, nullptr, &answer) != 0) {
    return OperationAnswer::Cancel;
  }
  const bool writes = answer == OperationAnswer::Yes || answer == OperationAnswer::YesToAll;
  // A new name counts only if the file will be written. One that cannot be used cancels instead of
  // falling back to the old target, which the user did not agree to replace.
  if (writes && !newName.empty() && !RenameTargetInFolder(target, newName)) return OperationAnswer::Cancel;
  return answer;
}

COverwriteDecision::Verdict COverwriteDecision::Decide(std::string& target, std::string_view memberName,
                                                       const safefs::MemberPlacer* placer) {
  // A mode that replaces without a word has no use for what stands there: no lookup.
  const std::int32_t mode = decision_.Mode();
  // Skip needs the lookup even without a notice, because its verdict depends on whether something
  // is there. Overwrite needs it only to tell the host.
  const bool asksOrTells = mode == OverwriteMode::Ask || mode == OverwriteMode::Skip ||
                           (mode == OverwriteMode::Overwrite && notice_ != OverwriteNotice::None);
  if (!asksOrTells) return Verdict::Write;
  struct stat info {};
  // Anything but a folder standing at the target counts, a symbolic link included: writing replaces it.
  if (placer ? !placer->NonFolderAt(target) : (lstat(target.c_str(), &info) != 0 || S_ISDIR(info.st_mode))) {
    // A failed lstat is taken as nothing standing there.
    return Verdict::Write;
  }

  switch (decision_.Mode()) {
    case OverwriteMode::Skip:
      Notify("Skipping '%s'...", target, memberName);
      break;
    case OverwriteMode::Overwrite:
      Notify("Overwritting '%s'...", target, memberName);
      break;
    default:
      break;
  }
  if (callback_ == nullptr) return decision_.Decide(nullptr);
  // Ask gets target by reference, so a rename has reached the caller's string by the time the
  // verdict is returned.
  return decision_.Decide([&] { return Ask(target, memberName); });
}
