// The window of one open archive: an MDI child holding the list view, the "ZIP File Operations"
// toolbar, the "ZIP Folders" pane on the left and the "ZIP Properties" pane on the right. It answers
// whether a running operation may be stopped and tells the main frame when the archive is ready. It
// holds the window's controller and the model of its rows, answers what the controller asks of the
// widgets, and acts on what its list and folder tree tell it.
#pragma once

#include <QList>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

#include "common/records/archive_records.h"
#include "desk/archive/logic/archive_browser.h"
#include "desk/archive/logic/archive_properties.h"
#include "desk/archive/controller/archive_window_controller.h"
#include "desk/archive/controller/main_frame_services.h"
#include "desk/archive/window/archive_list_model.h"
#include "desk/archive/window/main_frame_widgets.h"
#include "desk/commands/desk_commands.h"

class CParvelOstrelTreeView;
class CPropertiesPane;
class CTabManagerListView;
class QAction;
class QDockWidget;
class QMainWindow;
class QToolBar;

class CChildFrame : public QMdiSubWindow, private IArchiveWindowView {
  Q_OBJECT
 public:
  // The services of the main frame that makes the window; its list and panes are made with them.
  // widgets: what the frame shows for the window's widgets (the members' menu, the progress windows'
  // parent); null for a window made alone.
  explicit CChildFrame(const ArchiveWindowServices& services, IMainFrameWidgets* widgets = nullptr,
                       QWidget* parent = nullptr);
  ~CChildFrame() override;

  // Every archive window made in this run that still exists.
  static QList<CChildFrame*> ArchiveWindows();

  CArchiveWindowController& Controller() { return m_controller; }
  const CArchiveWindowController& Controller() const { return m_controller; }
  CArchiveListModel& Model() { return m_model; }

  // Runs one of the archive window's commands on this window; the others do nothing here. The
  // commands' enable rules may read otherwise afterwards.
  void RunCommand(DeskCommand command);
  // Fills the toolbar with the host window's commands (`commandOf` gives the action of a command; null:
  // no button): each button is enabled exactly while its command's action is, makes this window the
  // active one and runs its command here, and then `ran` tells the host.
  void ShowCommands(const std::function<QAction*(DeskCommand)>& commandOf, std::function<void(DeskCommand)> ran);
  CTabManagerListView* ListView() const { return m_listView; }
  CParvelOstrelTreeView* TreePane() const { return m_treePane; }
  CPropertiesPane* PropertiesPane() const { return m_properties; }
  QToolBar* ToolBar() const { return m_toolBar; }
  // Shows the "ZIP Folders" pane when it is hidden, hides it otherwise.
  void ToggleFolderPane();
  bool FolderPaneShown() const;

  // 6 when the user asked to stop the running operation, 7 otherwise. Stopping raises the running
  // operation's cancel flag; the operation ends at its next report and its bracket closes then.
  int AskStopCurrentOperation();
  // Asks the stop question; true for Yes. Tests answer it themselves.
  void SetStopQuestion(std::function<bool()> question) { m_stopQuestion = std::move(question); }

  int FillArchiveProperties(const ArchiveInfoRecord* info);
  // After a change of the archive: every row about it rewritten (the selection's stay), or the pane
  // filled when it has none yet (a new archive's window before its first add). Null changes nothing.
  int UpdateArchiveProperties(const ArchiveInfoRecord* info);
  // Reads the archive again and updates the pane: for a change of the archive that does not reload the
  // window, such as a new comment or a checked-in member.
  void RefreshArchiveProperties();
  // The selection's rows of the pane, and its line on the status bar.
  void UpdateSelectionProperties(const SelectionTotals& totals);
  // The selection's rows alone, for a fill of the list, whose status line counts the rows instead.
  void ShowSelectionProperties(const SelectionTotals& totals);

  // Set by the open-archive road once the properties are shown; the main frame enables its archive
  // file commands (copy, move, rename, e-mail, delete) exactly while it is set.
  bool IsArchiveReady() const { return m_archiveReady; }
  void SetArchiveReady(bool ready);

 signals:
  void archiveReadyChanged(bool ready);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // IArchiveWindowView
  std::vector<int> SelectedPositions() const override;
  void ClearRows() override { m_model.ClearRows(); }
  void ShowBuiltFolder() override;
  void ShowFolderTree(bool withFolders) override;
  void SelectFolderInTree(const QString& folder) override;
  std::unique_ptr<COperationBracket::Display> ShowProgress(archive_commands::MemberFailures& failures) override;
  void CommandStatesChanged() override;
  void CloseWindow() override { close(); }

  bool AskStopQuestionBox();
  SelectionSummary ShowSelection(const SelectionTotals& totals);
  // The members' context menu on the list or the tree, through the main frame.
  void ShowMembersMenu(QWidget* source);

  IMainFrameServices* m_main;
  IMainFrameWidgets* m_widgets;
  CArchiveWindowController m_controller;
  CArchiveListModel m_model;  // over the controller's folder entries
  QMainWindow* m_inner;
  CTabManagerListView* m_listView = nullptr;
  CParvelOstrelTreeView* m_treePane;
  CPropertiesPane* m_properties;
  QToolBar* m_toolBar;
  QDockWidget* m_treeDock;
  QDockWidget* m_propertiesDock;
  std::function<bool()> m_stopQuestion;
  bool m_archiveReady = false;
  // Set once the user drags a pane's edge: from then on the panes keep the widths the user gave them.
  bool m_panesSizedByUser = false;
  bool m_panesStacked = false;
};
