/*
 * Turns the rows, marks or patterns a user picked into the item lists an archive operation reads,
 * and works out add types, destinations and failure texts. The Select functions gather items
 * through AddFile and AddFolder, which fill the kit's list, the engine's list and the selection
 * names side by side, and Finish trims the lists; SelectPattern sets them directly. For failures,
 * NoteMemberFailure collects notes while an operation runs, and FailureText later joins them to
 * the text of the result code. No state is kept between calls: what lasts lives in the selection,
 * member list or failure record the caller holds.
 */
#include "desk/archive/logic/archive_command_rules.h"

#include <QFileInfo>

#include "common/records/add_item_lists.h"
#include "common/records/archive_records.h"
#include "common/records/archive_result_text.h"
#include "common/records/operation_callback.h"
#include "common/ui/dialogs/add_files_rules.h"
#include "common/records/zip_result_text.h"
#include "platform/winbase/item_list.h"

namespace archive_commands {

namespace {

// The lists get the name in the item grammar, while the selection names get it bare. It is not
// added to the patterns, so a member called "star*.txt" still means that one member.
void AddFile(OperationSelection& selection, const QString& name) {
  AppendListItem(selection.list, name);
  AppendListItem(selection.engineList, name);
  selection.selectionNames.append(name);
}

// A folder is one exact folder item for the kit (recursion takes its content) and a pattern for the
// engine, unquoted unless its blanks need the quotes.
void AddFolder(OperationSelection& selection, const QString& folder) {
  AppendListItem(selection.list, folder + u'/');
  const QString pattern = folder + QStringLiteral("/*.*");
  // The blank parts this item from the next one, and Finish removes the last.
  selection.engineList += QString::fromStdString(FormatItemList({{pattern.toStdString(), false}})) + u' ';
  selection.selectionNames.append(pattern);
  // Noted here too, because a pattern in the selection names looks no different from a member's
  // own name holding "*".
  selection.patterns.append(pattern);
}

void Finish(OperationSelection& selection) {
  selection.list = selection.list.trimmed();
  selection.engineList = selection.engineList.trimmed();
}

// Cuts at the last dot only: "Backup.2024.zip" gives "Backup.2024", and "x.tar.gz" gives "x.tar".
QString BaseName(const QString& archivePath) { return QFileInfo(archivePath).completeBaseName(); }

// Calls take(entry, its member's name) for each chosen entry but the up entry.
template <typename Take>
void ForEachChosenEntry(const CArchiveBrowser& browser, const std::vector<int>& positions, Take take) {
  const std::vector<FolderEntry>& entries = browser.Entries();
  const ArchiveItemVector& members = browser.Members();
  for (int position : positions) {
    // Positions outside the rows, such as -1 for a row not found, are passed over. The rest are
    // taken in the order given, and a position given twice is taken twice.
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) continue;
    const FolderEntry& entry = entries[position];
    // For a folder the index is that of the first member under it, so the name handed on begins
    // with the folder's path and the caller can cut the folder out of it.
    if (entry.up || entry.index < 0 || static_cast<std::size_t>(entry.index) >= members.size()) continue;
    take(entry, RecordText(members[entry.index].Name()));
  }
}

}  // namespace

OperationSelection SelectEntries(const CArchiveBrowser& browser, const std::vector<int>& positions) {
  OperationSelection selection;
  const qsizetype prefixLength = browser.EntriesPrefix().size();
  ForEachChosenEntry(browser, positions, [&](const FolderEntry& entry, const QString& memberName) {
    // A folder in the member's own spelling, which may differ in case from the entry's.
    if (entry.folder)
      AddFolder(selection, memberName.left(prefixLength + entry.name.size()));
    else
      AddFile(selection, memberName);
  });
  Finish(selection);
  return selection;
}

OperationSelection SelectEntryMembers(const CArchiveBrowser& browser, const std::vector<int>& positions) {
  OperationSelection selection;
  const qsizetype prefixLength = browser.EntriesPrefix().size();
  ForEachChosenEntry(browser, positions, [&](const FolderEntry& entry, const QString& memberName) {
    if (!entry.folder) {
      AddFile(selection, memberName);
      return;
    }
    // One more character keeps the separator after the folder's name. With "a/b/" as the start to
    // match, "a/bc.txt" is left out; with "a/b" it would be taken.
    const QString folder = memberName.left(prefixLength + entry.name.size() + 1);
    RecordNameReader names;
    for (const ArchiveItemRecord& member : browser.Members()) {
      const QString name = RecordText(names.Read(member));
      if (name.startsWith(folder)) AddFile(selection, name);
    }
  });
  Finish(selection);
  return selection;
}

OperationSelection SelectMarkedMembers(ArchiveItemVector& members) {
  OperationSelection selection;
  for (ArchiveItemRecord& member : members) {
    if (member.checkOutMark != 1) continue;
    // Marked as taken in the same pass, so a second call does not pick the member again. Members
    // with another mark are left as they are.
    member.checkOutMark = 2;
    AddFile(selection, RecordText(member.Name()));
  }
  Finish(selection);
  return selection;
}

OperationSelection SelectMember(const QString& memberName) {
  OperationSelection selection;
  AddFile(selection, memberName);
  Finish(selection);
  return selection;
}

// The pattern goes into both lists as typed, without quotes, since a quoted item would be one
// exact name. For "*.*" the selection names stay empty, so IsEmpty is true there although the
// operation takes everything.
OperationSelection SelectPattern(const QString& pattern) {
  OperationSelection selection;
  selection.list = pattern;
  selection.engineList = pattern;
  // The engine takes every item from an empty selection.
  if (pattern != QStringLiteral("*.*")) selection.selectionNames.append(pattern);
  selection.patterns = selection.selectionNames;
  return selection;
}

AddSpecification RewriteAddSpecification(std::int32_t type, const QString& baseFolder, const QString& fileSpec,
                                         const QString& includeList, int pathMode) {
  const AddItemLists lists = RewriteAddItemLists(
      type, {baseFolder.toStdString(), fileSpec.toStdString(), includeList.toStdString()}, pathMode);
  return {QString::fromStdString(lists.baseFolder), QString::fromStdString(lists.fileSpec),
          QString::fromStdString(lists.includeList)};
}

// Only a given type of 0 or below falls back to the window's. A positive one outside the range
// becomes ZIP at once: 0x2000 gives ZIP whatever the window holds.
std::int32_t AddArchiveType(std::int32_t given, std::int32_t windowType) {
  const std::int32_t type = given > 0 ? given : windowType;
  return type >= ArchiveType::ZIP && type <= ArchiveType::CHM ? type : ArchiveType::ZIP;
}

QString FastDestination(const QString& archivePath) {
  if (archivePath.isEmpty()) return {};
  const QFileInfo archive(archivePath);
  // A relative archive path is resolved against the current directory here, so the destination is
  // absolute.
  return archive.absolutePath() + u'/' + BaseName(archivePath) + u'/';
}

QString DesktopDestination(const QString& archivePath, const QString& desktopFolder) {
  if (archivePath.isEmpty() || desktopFolder.isEmpty()) return {};
  QString folder = desktopFolder;
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder + BaseName(archivePath) + u'/';
}

QString ViewedFileName(const QString& selectionName) {
  if (selectionName.endsWith(QStringLiteral("/*.*"))) return {};
  // Without a "/" lastIndexOf gives -1, so the cut starts at 0 and the whole name is returned.
  return selectionName.mid(selectionName.lastIndexOf(u'/') + 1);
}

// The suffix and the execute bits are looked at first, and the file is opened only when neither
// decides. A file shorter than two bytes cannot match the "#!" test.
bool RunsCodeWhenOpened(const QString& path) {
  const QFileInfo file(path);
  if (file.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0) return true;
  if (file.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)) return true;
  QFile content(path);
  return content.open(QIODevice::ReadOnly) && content.read(2) == "#!";
}

void NoteMemberFailure(MemberFailures& failures, std::uint32_t code, const char* text) {
  // The ZIP kit notes a member's failure as an item status, the engine's readers as an item report.
  if ((code != OperationCode::ItemStatus && code != OperationCode::ItemAndTotal) || !text ||
      !IsZipMemberFailureNote(text))
    return;
  if (failures.notes.size() < MemberFailures::kKept) failures.notes.append(QString::fromUtf8(text));
  // Counted even when the note itself is no longer kept; JoinedNotes takes the number left out
  // from the difference. With 14 failures and 10 notes kept it adds "... and 4 more".
  ++failures.count;
}

QString JoinedNotes(const MemberFailures& failures, const QString& separator) {
  QString text = failures.notes.join(separator);
  if (failures.count > failures.notes.size())
    text += separator + QStringLiteral("... and %1 more").arg(failures.count - failures.notes.size());
  return text;
}

namespace {

// A line that reads as a sentence of its own where the lines are shown run on (a single-line status, a
// screen reader): the line breaks alone do not part them.
QString Sentence(QString text) {
  static const QString ends = QStringLiteral(".!?:");
  if (!text.isEmpty() && !ends.contains(text.back())) text += u'.';
  return text;
}

}  // namespace

QString ArchiveWindowTitle(const QString& path, bool readOnly) {
  return readOnly ? path + QStringLiteral(" [read only]") : path;
}

QString FailureText(std::int32_t type, std::int32_t result, const MemberFailures& failures) {
  // A result of 0 takes the second branch like a negative one, as only positive codes have a text
  // in the tables.
  QString text = result > 0
                     ? QString::fromStdString(ArchiveResultText(type, result))
                     : QStringLiteral("This kind of archive does not offer the operation (result %1).").arg(result);
  if (failures.count == 0) return text;
  // Works on a copy, since the caller's record is const and its notes must stay as they were
  // reported. The count is copied too, so the number of further failures stays right.
  MemberFailures ended = failures;
  for (QString& note : ended.notes) note = Sentence(note);
  // Each note has its full stop already, so the outer call matters when the last line is "... and
  // 12 more". Without failures the function has returned above, and the code's text stays without
  // an added stop.
  return Sentence(text) + u'\n' + Sentence(JoinedNotes(ended, QStringLiteral("\n")));
}

}  // namespace archive_commands
