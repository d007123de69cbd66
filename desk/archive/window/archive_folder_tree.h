// The "ZIP Folders" pane of an archive window: the archive's folders as a tree whose root is the
// archive's file name. Selecting a folder shows it in the list; the list's own navigation selects the
// folder here without coming back. Without an archive the one item opens the File Open road.
#pragma once

#include <QHash>
#include <QTreeWidget>

#include "desk/archive/logic/folder_tree.h"
#include "desk/shell/panes/pane_view.h"

class CArchiveWindowController;
class CParvelOstrelTreeView;
class IMainFrameServices;

class CArchiveFolderTreeCtrl : public QTreeWidget {
  Q_OBJECT
 public:
  // What an item stands for.
  enum ItemKind { Folder, ClickToOpen, NoFolders };
  static constexpr int kNodeRole = Qt::UserRole + 1;
  static constexpr int kKindRole = Qt::UserRole + 2;

  CArchiveFolderTreeCtrl(CParvelOstrelTreeView* pane, QWidget* parent);

  // Only the root: the archive's name (bold), or the "Click to Open" item without an archive.
  void ResetRoot(const QString& archiveFileName);
  // The items of the folder tree's top folders below the root, their children's as they are shown;
  // "No Folders in ZIP" when none. The items read their texts from the tree, which outlives them.
  void ShowFolders(const CFolderTree& folders);
  // Selects a folder's item on the list's behalf (the list is not told); an empty path selects the
  // root, and that selection is reported like a click.
  void SelectFolderPath(const QString& folderPath);
  void OnSelectItem(QTreeWidgetItem* item, bool expand);
  // The item of a node, made with its siblings' when its parent's children have none yet.
  QTreeWidgetItem* ItemOfNode(int node);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  class FolderItem;

  static bool IsClickToOpen(const QTreeWidgetItem* item);
  void OpenWithDialog();
  // The items of a node's children, not yet in the tree.
  QList<QTreeWidgetItem*> MakeChildItems(int node);
  // Gives a folder's item the items of its children, once.
  void ShowChildren(QTreeWidgetItem* item);

  CParvelOstrelTreeView* m_pane;
  // What the folder items show: the tree they were made from, and their icon.
  const CFolderTree* m_folders = nullptr;
  QIcon m_folderIcon;
  QTreeWidgetItem* m_root = nullptr;
  // Only the folders shown have items: a deep archive holds no slot for every folder.
  QHash<int, QTreeWidgetItem*> m_itemOfNode;
  bool m_selecting = false;
  bool m_arrowKey = false;
};

class CParvelOstrelTreeView : public CPaneView {
  Q_OBJECT
 public:
  // frame: the main frame of the window; null without one.
  explicit CParvelOstrelTreeView(IMainFrameServices* frame, QWidget* parent = nullptr);
  IMainFrameServices* MainFrame() const { return m_frame; }

  // The controller of the window whose folders the tree shows.
  void SetController(CArchiveWindowController* controller) { m_controller = controller; }
  void SetArchivePath(const QString& path) { m_archivePath = path; }
  const QString& ArchivePath() const { return m_archivePath; }
  void ResetRoot();
  void BuildFolderTree(const ArchiveItemVector& members);
  // Makes the folder the list's current folder and shows it; the status bar names it.
  void SelectFolder(const QString& folderPath);

  CArchiveFolderTreeCtrl* TreeCtrl() { return m_tree; }
  const CFolderTree& Folders() const { return m_folders; }

 signals:
  // The user asked for the members' context menu on the tree (source); the window shows it.
  void membersMenuRequested(QWidget* source);

 protected:
  QWidget* CreateContent() override;

 private:
  IMainFrameServices* m_frame;
  CArchiveFolderTreeCtrl* m_tree = nullptr;
  CArchiveWindowController* m_controller = nullptr;
  CFolderTree m_folders;
  QString m_archivePath;
};
