// What one archive window shows of its archive, without widgets: every member of the last listing,
// the current folder, and the entries of that folder (sub-folders derived from the member names, the
// up entry, the files), in the order the list inserts them.
//
// Folder texts use "\" between components, whatever separator the members store; the prefix test and
// the duplicate test ignore case, so A/x and a/y make one folder named after the first member listed.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/records/archive_records.h"

// The one rule by which the list and the folder tree take folders from a stored name: "/" and "\"
// both separate, and an empty component (a leading, doubled or trailing separator) is no folder, so
// "/abs/x.txt" lies in the folder "abs" for both. Calls visit(component, deeper) for each component
// in order, deeper when a separator follows it; stops when visit returns false.
template <typename Visit>
void ForEachNameComponent(QStringView name, Visit visit) {
  qsizetype start = 0;
  for (qsizetype i = 0; i <= name.size(); ++i) {
    const bool separator = i < name.size() && (name[i] == u'/' || name[i] == u'\\');
    if (!separator && i < name.size()) continue;
    if (i > start && !visit(name.mid(start, i - start), separator)) return;
    start = i + 1;
  }
}

// The name as the rule reads it: its components joined by "/", a trailing one kept. A name without
// empty components comes back as it is.
QString TidyMemberName(const QString& name);

struct FolderEntry {
  QString name;             // one path component as the member stores it; empty for the up entry
  std::int32_t index = -1;  // the member that produced the entry; -1 for the up entry
  bool folder = false;
  bool up = false;  // the "<..UP>" row: a flag, so a member of that name is an ordinary entry
  std::int32_t checkOutMark = 0;
  std::int32_t encryptionClass = 0;
  // A file: its own sizes. A folder: the sums over every member under it.
  std::uint64_t uncompressedTotal = 0;
  std::uint64_t compressedTotal = 0;
};

struct SelectionTotals {
  std::uint64_t files = 0;
  std::uint64_t folders = 0;
  std::uint64_t uncompressed = 0;
  std::uint64_t compressed = 0;
  friend bool operator==(const SelectionTotals&, const SelectionTotals&) = default;
};

// What activating a row asks the window to do.
struct Activation {
  enum Kind { Nothing, ShowFolder, ViewFile } kind = Nothing;
  QString folder;            // ShowFolder: the folder to show, with its trailing "\" (empty: top level)
  std::int32_t member = -1;  // ViewFile: the member's position
};

class CArchiveBrowser {
 public:
  // Replaces the members; the entries are emptied until the next BuildFolderEntries.
  void SetMembers(ArchiveItemVector members);
  void Clear();
  const ArchiveItemVector& Members() const { return members_; }
  ArchiveItemVector& MutableMembers() { return members_; }

  // The folder with a trailing "\" when it is not empty and ends in neither separator; the stored
  // folder takes that form.
  const QString& GetCurrentFolder();
  void SetCurrentFolder(const QString& folder) { currentFolder_ = folder; }

  // Rebuilds the entries of the folder and sorts them; false (and no entries) without members.
  bool BuildFolderEntries(const QString& folder);
  const std::vector<FolderEntry>& Entries() const { return entries_; }
  // A check-out command changed an entry's mark in place (its member's mark is the caller's).
  void SetEntryCheckOutMark(std::size_t position, std::int32_t mark) {
    if (position < entries_.size()) entries_[position].checkOutMark = mark;
  }
  const QString& EntriesPrefix() const { return prefix_; }

  // The folder shown in an entry's Path column: the leading part of its member's own name that the
  // current folder covers, with "\" separators; empty at the top level and for the up entry.
  QString PathText(const FolderEntry& entry) const;

  // The sums of the entries at these positions; the up entry counts nothing.
  SelectionTotals TotalsOf(const std::vector<int>& positions) const;

  // Activation of the entry at a position: a folder is entered, the up entry goes one level up, a
  // file is viewed. The current folder is updated; positions outside the entries do nothing.
  Activation Activate(int position);

  // The folder above a folder ("a\b\" gives "a\", "a\" gives "").
  static QString ParentFolder(const QString& folder);
  static QString WithTrailingSeparator(const QString& folder);
  // The component of the name after the first `start` characters, and whether a separator ends it.
  static QStringView NextPathComponent(QStringView name, qsizetype start, bool* deeper);
  // The fixed order in which rows are inserted: the up entry, then folders, then files, each group by
  // lower-cased name, descending.
  static bool CompareArchiveEntries(const FolderEntry& a, const FolderEntry& b);

 private:
  ArchiveItemVector members_;
  QString currentFolder_;
  QString prefix_;
  std::vector<FolderEntry> entries_;
};

// Whether a stored name's file part (after its last "/") is, ignoring case, one of the installers the
// Install command starts: setup.exe, install.exe, _setup.exe, _install.exe. Names in ASCII are
// judged on their bytes, so a listing's every member can be asked without converting it.
bool IsInstallerName(std::string_view storedName);

// How many records to reserve before a listing: the announced count + 16 (3000 when none is
// announced), but never more than a file of that size could describe, so a crafted count cannot
// make the window allocate gigabytes.
std::size_t MemberReservation(std::int32_t announced, std::uint64_t fileSize);

// A record text as a QString: member records keep UTF-8, the summary's texts are system strings.
inline QString RecordText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// The same into a buffer that keeps its room from one call to the next.
void ReadRecordText(std::string_view text, QString& buffer);
inline QString RecordText(const BStr& text) {
  const std::u16string& value = text.Text();
  return QString::fromUtf16(value.data(), static_cast<qsizetype>(value.size()));
}
