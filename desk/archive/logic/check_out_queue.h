// The check-out queue of an archive window, without widgets: members marked for editing, their
// working copies below a per-user working folder (one sub-folder per archive, so same-named members of
// two archives never meet), the test that a working copy changed, and the entries once checked in or
// removed. Entries are matched by archive and member name, never by a listing position that a reload
// would change.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

struct CheckOutEntry {
  QString memberName;
  QString spare;
  QString archivePath;
  std::int32_t modified = 0;  // 1 once the watch found the working copy changed; -1 in a blanked entry
  std::uint64_t originalSize = 0;
  std::uint32_t attributes = 0;
  std::int32_t encryptionClass = 0;  // 0 none, 1 classic ZIP, 2 AES
  QString encryptionText;
  std::int64_t memberIndex = 0;
  // What the working copy was when it was extracted; a change of either counts.
  std::int64_t copySize = -1;
  QDateTime copyTime;
  // The password the copy was extracted with, so the member goes back under it whatever password the
  // session holds by then. Held in memory alone: the queue is never written anywhere.
  std::string password;
  bool IsBlank() const { return modified == -1; }
};

class CCheckOutQueue {
 public:
  // The working folder: "My Check Out Files" in the user's documents folder.
  static QString WorkingFolder();
  // The archive's own folder below the working folder, ending in "/".
  static QString ArchiveFolder(const QString& workingFolder, const QString& archivePath);
  // The working copy of a member inside the archive's folder; empty for a name that would leave it.
  static QString WorkingCopy(const QString& archiveFolder, const QString& memberName);

  void SetWorkingFolder(const QString& folder) { workingFolder_ = folder; }
  const QString& Folder() const { return workingFolder_; }
  QString FolderOf(const QString& archivePath) const { return ArchiveFolder(workingFolder_, archivePath); }

  // False when the member is queued already.
  bool Add(CheckOutEntry entry);
  // Notes the state of the entries' working copies after their extraction, and the password that
  // extraction opened them with.
  void RecordCopies(const QString& archivePath, const std::string& password);
  // Marks and returns the entries whose working copy changed since it was extracted (size or time);
  // blanked, missing and emptied copies never count.
  std::vector<std::size_t> FindModified();
  // A check-in the user refused: the copy as it is now counts as unchanged, so the watch asks again
  // only after the next change instead of every pass.
  void AcceptCurrentCopy(std::size_t index);
  void Blank(std::size_t index);
  // Blanks every entry of this archive and member.
  void BlankMember(const QString& archivePath, const QString& memberName);
  void Clear() { entries_.clear(); }

  bool IsEmpty() const { return entries_.empty(); }  // blanked entries count
  std::vector<CheckOutEntry>& Entries() { return entries_; }
  const std::vector<CheckOutEntry>& Entries() const { return entries_; }

 private:
  QString workingFolder_ = WorkingFolder();
  std::vector<CheckOutEntry> entries_;
};
