// What the archive window's add and extract commands decide without widgets: which members an
// operation takes, how an add's file specification is sent, where the fast commands extract to, and
// the text a failed operation shows.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "common/records/archive_records.h"
#include "desk/archive/logic/archive_browser.h"

namespace archive_commands {

// The members an operation takes, in the forms the two sides read: the ZIP kit reads the list (its
// grammar: a quoted item is one exact name, a folder item takes everything below it when the
// operation recurses), the engine the selection names when it extracts and the list when it deletes
// (a folder as the pattern "folder/*.*"). Both lists are written in the grammar of
// platform/winbase/item_list.h, so a member's name comes back whole whatever it holds, and its "*"
// and "?" stay ordinary characters.
struct OperationSelection {
  QString list;
  QString engineList;
  QStringList selectionNames;
  // The selection names that are patterns (a folder's, the extract-to dialog's); every other one is a
  // member's own name, which takes that member alone.
  QStringList patterns;
  bool IsEmpty() const { return selectionNames.isEmpty(); }
  const QString& ListFor(std::int32_t type) const {
    return type == ArchiveType::ZIP || type == ArchiveType::JAR ? list : engineList;
  }
};

// The entries at these positions of the browser's current folder; the up entry is left out. Names
// are the members' own, with their own separators.
OperationSelection SelectEntries(const CArchiveBrowser& browser, const std::vector<int>& positions);
// The same rows as every member they stand for, each by its exact name (a folder row: the members below
// it), for the operations that match names exactly, such as a delete.
OperationSelection SelectEntryMembers(const CArchiveBrowser& browser, const std::vector<int>& positions);
// Every member whose check-out mark is 1, by its full name; their marks become 2.
OperationSelection SelectMarkedMembers(ArchiveItemVector& members);
// One member by its full name.
OperationSelection SelectMember(const QString& memberName);
// Everything, or the members a pattern of the extract-to dialog matches ("*.*", "*.txt").
OperationSelection SelectPattern(const QString& pattern);

// What an add sends, in the window's texts (the rule is RewriteAddItemLists of common/records/add_item_lists.h).
struct AddSpecification {
  QString baseFolder;
  QString fileSpec;
  QString includeList;
};
AddSpecification RewriteAddSpecification(std::int32_t type, const QString& baseFolder, const QString& fileSpec,
                                         const QString& includeList, int pathMode);

// The type an add writes: the given one when above 0, else the window's; outside the archive types
// it becomes ZIP.
std::int32_t AddArchiveType(std::int32_t given, std::int32_t windowType);

// The fast destinations, each ending in "/": the archive's own folder, or the desktop folder, followed
// by the archive's name without its extension. Empty for an empty archive path.
QString FastDestination(const QString& archivePath);
QString DesktopDestination(const QString& archivePath, const QString& desktopFolder);

// The name part of a selection name ("a/b.txt" gives "b.txt"); empty for a folder pattern.
QString ViewedFileName(const QString& selectionName);
// Opening the file with the desktop's opener may run it: a desktop launcher, a file with an execute
// bit, or a script that names its interpreter.
bool RunsCodeWhenOpened(const QString& path);

// What the window's commands need of it: some need selected rows, the queue commands a queue
// (blanked entries count), install an installer among the members.
struct CommandState {
  bool rowsSelected = false;
  bool queueNotEmpty = false;
  bool installerFound = false;
  bool readOnly = false;  // the archive lies on a read-only file system
};
inline bool RowsSelected(const CommandState& state) { return state.rowsSelected; }
inline bool QueueNotEmpty(const CommandState& state) { return state.queueNotEmpty; }
// Taking the selected rows out of the queue.
inline bool QueuedRowsSelected(const CommandState& state) { return state.queueNotEmpty && state.rowsSelected; }
inline bool InstallerFound(const CommandState& state) { return state.installerFound; }
// The commands that change the archive: never one on a read-only file system.
inline bool ArchiveWritable(const CommandState& state) { return !state.readOnly; }
inline bool WritableRowsSelected(const CommandState& state) { return state.rowsSelected && !state.readOnly; }

// The archive window's caption: its path, and " [read only]" after it on a read-only file system.
QString ArchiveWindowTitle(const QString& path, bool readOnly);

// The notes of an operation about members it could not process and why ("Skipping '<member>':
// <reason>"): the first few, and how many there were.
struct MemberFailures {
  static constexpr int kKept = 10;
  QStringList notes;
  int count = 0;
};

// Keeps the member failure a report notes: the progress window shows a note for a moment only, the
// failure box names the members again.
void NoteMemberFailure(MemberFailures& failures, std::uint32_t code, const char* text);

// The notes one after another with the separator between them, and how many more there were.
QString JoinedNotes(const MemberFailures& failures, const QString& separator);

// What a failed operation on an archive of the type shows: the text of a positive code in its format's
// table, and for a negative one (a type the side cannot handle, a missing engine) a text of its own;
// then each member it failed on with the reason, one a line, and how many more there were.
QString FailureText(std::int32_t type, std::int32_t result, const MemberFailures& failures = {});

}  // namespace archive_commands
