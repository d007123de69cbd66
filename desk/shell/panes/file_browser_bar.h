// A small local file browser: a "Look in:" folder box over the folder's files, with back, up, new
// folder and a view-style menu. Double-clicking a folder opens it; a file opens with the desktop's
// program. The main frame keeps no window of it yet (nothing shows the pane).
#pragma once

#include <QString>
#include <QWidget>

#include "desk/shell/panes/file_browser_rules.h"

class QAbstractItemView;
class QAction;
class QComboBox;
class QFileSystemModel;
class QListView;
class QMenu;
class QModelIndex;
class QStackedWidget;
class QToolBar;
class QTreeView;

class CFileBrowserBar : public QWidget {
  Q_OBJECT
 public:
  enum : int {
    kBack = 4000,
    kUp = 4001,
    kNewFolder = 4002,
    kViewMenu = 4003,
    kDesktop = 4004,
    kRecent = 4005,
    kDocuments = 4006,
    kComputer = 4007,
    kNetwork = 4008,
  };
  // The context menu's commands, which go to the main window.
  enum : int { kUpdateLocalFolder = 32818, kGotoLocalFolder = 32820, kGotoDownloadFolder = 32821 };

  explicit CFileBrowserBar(QWidget* parent = nullptr);

  // Opened after the home folder at start, when not empty.
  void SetInitialFolder(const QString& folder) { m_initialFolder = folder; }
  // The start: the home folder, then the initial folder, both without history; then the stored style.
  void OnInitDialog();

  // False when the path is no folder (nothing changes then).
  bool BrowseTo(const QString& folder, bool withHistory);
  void OnCommand(int id);
  void SetViewStyle(int command);

  QString CurrentFolder() const { return m_current; }
  const CFolderHistory& History() const { return m_history; }
  BrowserViewStyle ViewStyle() const { return m_style; }
  QAction* Action(int id) const;
  QFileSystemModel* Model() const { return m_model; }
  QAbstractItemView* CurrentView() const;
  QComboBox* FolderBox() const { return m_folders; }
  // A double-click on an item: folders open here, files with the desktop's program.
  void OpenItem(const QModelIndex& index);

 signals:
  void contextCommand(int id);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void FillFolderBox();
  void ApplyViewStyle(BrowserViewStyle style);

  QString m_initialFolder;
  QString m_current;
  CFolderHistory m_history;
  BrowserViewStyle m_style = BrowserViewStyle::kDetails;
  QComboBox* m_folders;
  QToolBar* m_toolBar;
  QMenu* m_viewMenu;
  QFileSystemModel* m_model;
  QStackedWidget* m_views;
  QListView* m_list;
  QTreeView* m_details;
};
