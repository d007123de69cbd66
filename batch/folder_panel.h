// The left pane's folder panel: a box of places and disks, the folder tree, and a filter box. A folder
// chosen in the tree makes the explorer list show the ZIP files in it; browsing never creates folders.
#pragma once

#include <QComboBox>
#include <QTreeView>
#include <QWidget>

#include "common/ui/widgets/gradient_background.h"

class IBatchFrameServices;
class QFileSystemModel;

// The folders of the file system as a tree. It announces a folder when the selection changes by the
// mouse, or when an arrow key that moved it is released, so holding a key down does not scan every
// folder passed on the way.
class CShellFolderTree : public QTreeView {
  Q_OBJECT
 public:
  explicit CShellFolderTree(QWidget* parent = nullptr);

  QString CurrentPath() const { return m_current; }
  // Selects the folder of the path when it exists (it is never made here); false when it does not.
  bool SelectPath(const QString& path);

 signals:
  void folderSelected(const QString& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void Announce(const QModelIndex& index);

  QFileSystemModel* m_model;
  QString m_current;
  bool m_holdBack = false;
};

// The places and disks: home, desktop, documents and the mounted volumes; it shows the folder last
// selected in the tree.
class CFolderTreeCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit CFolderTreeCombo(QWidget* parent = nullptr);
  void SetPath(const QString& path);
};

class CLeftTreeAndComboFilterPanel : public QWidget {
  Q_OBJECT
 public:
  // A folder chosen in the tree fills the frame's explorer list (none without a frame).
  explicit CLeftTreeAndComboFilterPanel(IBatchFrameServices* frame, QWidget* parent = nullptr);

  CShellFolderTree* FolderTree() const { return m_tree; }
  CFolderTreeCombo* TreeCombo() const { return m_combo; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CFolderTreeCombo* m_combo;
  CShellFolderTree* m_tree;
  QComboBox* m_filter;
  CGradientBackground m_background;
};
