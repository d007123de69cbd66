/*
 * Holds the file browser's decisions as plain code: which folders go into the back history, which
 * view style a command means, and what a new folder is called.
 */
#include "desk/shell/panes/file_browser_rules.h"

#include <QDir>
#include <QFileInfo>

void CFolderHistory::Leave(const QString& current, const QString& next, bool withHistory) {
  if (!withHistory || current.isEmpty() || current == next) return;
  m_entries.append(current);
  while (m_entries.size() > kMaxEntries) m_entries.removeFirst();
}

QString CFolderHistory::Back() { return m_entries.isEmpty() ? QString() : m_entries.takeLast(); }

BrowserViewStyle ViewStyleOf(int command) {
  switch (command) {
    case 4010:
      return BrowserViewStyle::kThumbnails;
    case 4011:
      return BrowserViewStyle::kTiles;
    case 4012:
      return BrowserViewStyle::kIcons;
    case 4013:
      return BrowserViewStyle::kList;
    default:
      return BrowserViewStyle::kDetails;
  }
}

// Relies on the styles being declared in command order: kList has the value 3, so it gives 4010 +
// 3 = 4013.
int CommandOfViewStyle(BrowserViewStyle style) { return kFirstViewStyleCommand + static_cast<int>(style); }

QString NewFolderName(const QString& folder) {
  const QDir dir(folder);
  QString name = QStringLiteral("New Folder");
  // Files block a name just as folders do.
  for (int number = 2; QFileInfo::exists(dir.filePath(name)); ++number)
    name = QStringLiteral("New Folder (%1)").arg(number);
  return name;
}
