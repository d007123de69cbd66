#include "common/ui/dialogs/add_files_rules.h"

#include <QDir>
#include <QFileInfo>

int AddFilesOptionIndex(std::span<const AddFilesOptionRow> table, int index) {
  return index >= 0 && index < static_cast<int>(table.size()) ? index : 0;
}

int AddFilesOptionValue(std::span<const AddFilesOptionRow> table, int index) {
  return table[AddFilesOptionIndex(table, index)].value;
}

bool AppendListItem(QString& list, const QString& item) {
  if (item.contains('"')) {
    if (item.contains(' ') || item.contains('\t')) return false;
    list += item;
  } else {
    list += '"' + item + '"';
  }
  list += ' ';
  return true;
}

AddFilesSelection CollectAddFilesSelection(const QString& folder, const QStringList& selected) {
  AddFilesSelection result;
  result.folder = QDir::cleanPath(folder);
  if (!result.folder.endsWith('/')) result.folder += '/';
  const QDir base(result.folder);
  for (const QString& name : selected) {
    if (name.isEmpty()) continue;
    const QString full = QDir::cleanPath(base.absoluteFilePath(name));
    QString relative = base.relativeFilePath(full);
    const bool isFolder = QFileInfo(full).isDir();
    const QString suffix = isFolder ? QStringLiteral("/*.*") : QString();
    QString names = result.namesList;
    QString relatives = result.relativeList;
    if (!AppendListItem(names, full + suffix) || !AppendListItem(relatives, relative + suffix)) {
      result.unlisted << full;
      continue;
    }
    result.namesList = names;
    result.relativeList = relatives;
    result.folderChosen = result.folderChosen || isFolder;
  }
  return result;
}
