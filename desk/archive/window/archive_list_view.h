// The list view of one archive window: shows one folder of its open archive through CArchiveListModel,
// keeps the rows, the selection, the header and the input. The window (CChildFrame) holds the
// controller (CArchiveWindowController), which holds the archive and runs its operations; the list
// keeps only the commands that need its rows or its dialogs, and tells the window what changed through
// its signals, never by calling it.
#pragma once

#include <QString>

#include <memory>

#include "common/ui/lists/grouping_report_view.h"
#include "desk/archive/controller/archive_window_controller.h"
#include "desk/archive/logic/archive_command_rules.h"
#include "desk/archive/window/archive_list_model.h"

class CParvelOstrelTreeView;

// The add-files dialog for the archive at archivePath, and the encryption dialog when it asks for one;
// the dialogs' options go into the frame's store. selectedItem: a file or folder the dialog opens beside,
// selected; empty for the add folder of the options. 1 after OK with *choice filled, 2 after a cancel;
// while an operation runs 0 when the stop question was answered No; 0 without a main frame.
int RunAddFilesDialog(IMainFrameServices* frame, QWidget* owner, const QString& archivePath,
                      const QString& selectedItem, AddFilesChoice* choice);

// What Select All, Deselect All and Invert Selection do to the rows.
enum class SelectionChange { DeselectAll, SelectAll, Invert };

// More entries than this make the program busy while the list is filled.
inline constexpr int kBusyFillThreshold = 300;

class CParvelOstrelQenListView : public CGroupingReportView {
  Q_OBJECT
 public:
  // The window that makes the view holds its controller and the model of its rows.
  CParvelOstrelQenListView(CArchiveWindowController& controller, CArchiveListModel& model, QWidget* parent = nullptr);
  ~CParvelOstrelQenListView() override;

  CArchiveListModel& Model() { return m_model; }
  // The folder tree beside the list, which follows its navigation.
  void SetTree(CParvelOstrelTreeView* tree) { m_tree = tree; }

  // 0 when rows were made, 1 when the folder has no entries.
  int FillListFromArchive();
  // The folder is shown, then the tree selects it without navigating again.
  void ShowFolderAndSelect(const QString& folder, bool selectInTree);
  bool ActivateSelectedRow();
  void ActivateEntry(int position, bool selectInTree);

  void UpdateSelectionTotals();
  SelectionTotals SelectedTotals() const;
  void ResetTreeForArchive();
  // What the archive commands of the menus, the toolbars and the context menu need of the window.
  archive_commands::CommandState CommandStates() const;

  // Adding: the add-files dialog (and the encryption dialog when asked for), then one add and a reload
  // of the window. A null path adds to this window's archive.
  void OnAddFiles() { AddFiles(nullptr, 0); }
  void AddFiles(const QString* path, std::int32_t type);
  // The dialogs above for this window's archive.
  int RunAddFilesDialog();

  // Viewing the first selected row, under the wait cursor; nothing for the up row.
  void OnViewFile();

  // The check-out queue; the rows whose marks changed say so in a line under them until the next fill.
  void OnMarkForCheckOut();
  void OnRemoveSelectedFromQueue();
  void OnClearCheckOutQueue();
  void ChangeSelection(SelectionChange change);

  // What the window's controller asks of the list.
  // The listing positions of the selected rows, in row order.
  std::vector<int> SelectedPositions() const;
  // The rows of the folder entries the browser holds now.
  void ShowBuiltFolder();
  // The folder tree starts again at the archive's root, with the members' folders when `withFolders`.
  void ShowFolderTree(bool withFolders);

 signals:
  // A file entry was activated; the view command shows the member.
  void viewFileRequested(int member);
  // What CommandStates answers may have changed (selection, queue, listing, a command run).
  void commandStatesChanged();
  // The user changed the selection, or input came that may have: the totals of the rows selected now.
  void selectionTotalsChanged(const SelectionTotals& totals);
  // The rows were filled again, which drops the selection: the totals of what is still selected.
  void rowsRefilled(const SelectionTotals& totals);
  // The user asked for the members' context menu on the list (source); the window shows it.
  void membersMenuRequested(QWidget* source);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void SortColumn(int column, Qt::SortOrder order) override;
  Qt::Alignment ColumnAlignment(int column) const override;
  void SetColumnAlignment(int column, Qt::Alignment alignment) override;
  void HeaderColumnsChanged() override;

 private:
  // A size column too narrow for the folder's largest size widens to show it whole.
  void FitSizeColumns();
  // Room beside a value for the cell's margins.
  static constexpr int kValueMargin = 16;
  // Sorts the rows by a column and shows it on the header; the order holds for later folders.
  void SortByColumn(int column, Qt::SortOrder order);
  void ApplyHeaderSort();
  // The status lines under the rows show while `on`; the rows grow only when one of them has a line.
  void ShowPreviewLines(bool on);
  // The line under each of the rows at the positions, until the list is filled again.
  void ShowRowLines(const std::vector<int>& positions, const QString& line);

  CArchiveWindowController& m_controller;
  CArchiveListModel& m_model;  // over the controller's folder entries
  CParvelOstrelTreeView* m_tree = nullptr;
  int m_memberCount = 0;
  // The column the user sorted by (-1: the rows' own order) and its direction.
  int m_sortColumn = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// The view class of the archive window.
class CTabManagerListView : public CParvelOstrelQenListView {
  Q_OBJECT
 public:
  using CParvelOstrelQenListView::CParvelOstrelQenListView;
};
