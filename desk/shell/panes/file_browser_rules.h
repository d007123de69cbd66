// The file-browser pane's decisions, without widgets: the back history of folders and the view styles
// kept as "LocalBrowserStyle".
#pragma once

#include <QString>
#include <QStringList>

#include "common/settings/settings_binding.h"

class CFolderHistory {
 public:
  static constexpr int kMaxEntries = 25;

  // Leaving current for next: with history the current folder is kept when the next one differs;
  // the oldest goes beyond 25.
  void Leave(const QString& current, const QString& next, bool withHistory);
  // The newest entry, taken off the history; empty when there is none.
  QString Back();
  bool CanGoBack() const { return !m_entries.isEmpty(); }
  const QStringList& Entries() const { return m_entries; }

 private:
  QStringList m_entries;  // the newest last
};

enum class BrowserViewStyle { kThumbnails, kTiles, kIcons, kList, kDetails };

inline constexpr int kFirstViewStyleCommand = 4010;
inline constexpr int kDetailsCommand = 4014;
// The view style's command, kept in the program's settings.
inline constexpr NumberSetting kBrowserStyleSetting{"Settings", "LocalBrowserStyle", kDetailsCommand};

// The style of a command (4010 thumbnails ... 4014 details); any other value shows details.
BrowserViewStyle ViewStyleOf(int command);
// The command of a style, as the view menu checks it.
int CommandOfViewStyle(BrowserViewStyle style);
// A free name for a new folder in the folder: "New Folder", then "New Folder (2)", ...
QString NewFolderName(const QString& folder);
