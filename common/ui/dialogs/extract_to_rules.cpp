/*
 * Maps overwrite rows to modes, turns the which-files choice into a file specification and judges
 * whether a destination can be used or made. For a path that does not exist,
 * CheckDestinationFolder judges the level found by NearestExistingLevel.
 */
#include "common/ui/dialogs/extract_to_rules.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {
constexpr int kOverwriteModes[] = {3, 0, 2};
}

int OverwriteModeOfRow(int row) { return row >= 0 && row < 3 ? kOverwriteModes[row] : 0; }

int OverwriteRowOfMode(int mode) {
  for (int row = 0; row < 3; ++row) {
    if (kOverwriteModes[row] == mode) return row;
  }
  return -1;
}

QString ExtractFileSpecification(int selectionMode, const QString& filterText) {
  if (selectionMode == kExtractAllFiles) return QStringLiteral("*.*");
  if (selectionMode == kExtractFilteredFiles) return filterText;
  return {};
}

QString NearestExistingLevel(const QString& path) {
  QString level = QDir::cleanPath(QDir(path.trimmed()).absolutePath());
  // Cuts one level per turn: if only /home exists, /home/a/b becomes /home/a, then /home. For /a
  // the slash is at 0, which leads to the root and ends the loop.
  while (!QFileInfo::exists(level) && level != QDir::rootPath()) {
    const int slash = level.lastIndexOf(QLatin1Char('/'));
    level = slash <= 0 ? QDir::rootPath() : level.left(slash);
  }
  return level;
}

DestinationCheck CheckDestinationFolder(const QString& path) {
  if (path.trimmed().isEmpty()) return DestinationCheck::Empty;
  const QFileInfo info(path.trimmed());
  if (info.exists()) return info.isDir() ? DestinationCheck::Usable : DestinationCheck::NotAFolder;
  const QString level = NearestExistingLevel(path);
  // Making an entry in a folder takes both write and search permission on it.
  const bool makeable = QFileInfo(level).isDir() && ::access(QFile::encodeName(level).constData(), W_OK | X_OK) == 0;
  return makeable ? DestinationCheck::Missing : DestinationCheck::Unreachable;
}
