#include "common/ui/dialogs/extract_to_rules.h"

#include <QFileInfo>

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

DestinationCheck CheckDestinationFolder(const QString& path) {
  if (path.trimmed().isEmpty()) return DestinationCheck::Empty;
  const QFileInfo info(path.trimmed());
  if (!info.exists()) return DestinationCheck::Missing;
  return info.isDir() ? DestinationCheck::Usable : DestinationCheck::NotAFolder;
}
