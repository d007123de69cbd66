/*
 * Maps stored option indices to table rows, and turns the names chosen in one folder into two
 * parallel lists, one of full and one of relative paths.
 */
#include "common/ui/dialogs/add_files_rules.h"

#include <QDir>
#include <QFileInfo>

#include "platform/winbase/item_list.h"

int AddFilesOptionIndex(std::span<const AddFilesOptionRow> table, int index) {
  return index >= 0 && index < static_cast<int>(table.size()) ? index : 0;
}

int AddFilesOptionValue(std::span<const AddFilesOptionRow> table, int index) {
  return table[AddFilesOptionIndex(table, index)].value;
}

void AppendListItem(QString& list, const QString& item) {
  std::string appended;
  AppendListItem(appended, item.toStdString());
  list += QString::fromStdString(appended);
}

AddFilesSelection CollectAddFilesSelection(const QString& folder, const QStringList& selected) {
  AddFilesSelection result;
  result.folder = QDir::cleanPath(folder);
  // cleanPath drops a trailing slash except on the root, so "/data/" comes back from "/data" while
  // "/" is not doubled.
  if (!result.folder.endsWith('/')) result.folder += '/';
  const QDir base(result.folder);
  for (const QString& name : selected) {
    // An empty name would resolve to the folder itself and add all of it.
    if (name.isEmpty()) continue;
    const QString full = QDir::cleanPath(base.absoluteFilePath(name));
    QString relative = base.relativeFilePath(full);
    const bool isFolder = QFileInfo(full).isDir();
    const QString suffix = isFolder ? QStringLiteral("/*.*") : QString();
    AppendListItem(result.namesList, full + suffix);
    AppendListItem(result.relativeList, relative + suffix);
    result.folderChosen = result.folderChosen || isFolder;
  }
  return result;
}
