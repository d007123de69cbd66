// The list view of one archive window: shows one folder of its open archive (COpenArchive) through
// CArchiveListModel, moves between folders, starts the jobs that list the archive and operate on it,
// reports the selection's totals to its frame, and brackets every archive operation with the
// process's one progress window. It is made with the services of its main frame.
#pragma once

#include <QString>

#include <memory>

#include "common/ui/lists/grouping_report_view.h"
#include "desk/archive/logic/archive_command_rules.h"
#include "desk/archive/jobs/archive_checkout_jobs.h"
#include "desk/archive/window/archive_list_model.h"
#include "desk/archive/window/main_frame_services.h"
#include "desk/archive/jobs/open_archive.h"

class CArchiveWindowJobHost;
class CChildFrame;
class CParvelOstrelTreeView;
class QMenu;
class QTimer;

// What the add-files dialog (and the encryption dialog after it) chose, for the add that follows.
struct AddFilesChoice {
  QString baseFolder;
  QString fileSpec;
  QString includeList;
  bool encrypts = false;
};

// The add-files dialog for the archive at archivePath, and the encryption dialog when it asks for one;
// the dialogs' options go into the frame's store. selectedItem: a file or folder the dialog opens beside,
// selected; empty for the add folder of the options. 1 after OK with *choice filled, 2 after a cancel;
// while an operation runs 0 when the stop question was answered No; 0 without a main frame.
int RunAddFilesDialog(IMainFrameServices* frame, QWidget* owner, const QString& archivePath,
                      const QString& selectedItem, AddFilesChoice* choice);

// More entries than this raise the main frame's busy flag while the list is filled.
inline constexpr int kBusyFillThreshold = 300;

class CParvelOstrelQenListView : public CGroupingReportView {
  Q_OBJECT
 public:
  explicit CParvelOstrelQenListView(const ArchiveWindowServices& services, QWidget* parent = nullptr);
  ~CParvelOstrelQenListView() override;

  // 0 when the archive was opened, listed and shown; 1 without a path; -1 while another operation of
  // the process runs; otherwise the dispatcher's failing result, with no rows left on screen. A null
  // path means the current archive, a null folder the current folder.
  int LoadArchive(const QString* path, const QString* folder);
  int OpenAndListArchive(const QString& path, const QString& folder);
  // Shows the entries of a folder (null: the current one).
  void ShowFolder(const QString* folder);
  // 0 when rows were made, 1 when the folder has no entries.
  int FillListFromArchive();
  // ShowFolder, then the tree selects the folder without navigating again.
  void ShowFolderAndSelect(const QString& folder, bool selectInTree);
  bool ActivateSelectedRow();
  void ActivateEntry(int position, bool selectInTree);

  const QString& GetCurrentFolder() { return m_archive.Browser().GetCurrentFolder(); }
  void SetCurrentFolder(const QString& folder) { m_archive.Browser().SetCurrentFolder(folder); }
  const QString& ArchivePath() const { return m_archive.Path(); }
  std::int32_t ArchiveType() const { return m_archive.Type(); }
  const CArchiveBrowser& Browser() const { return m_archive.Browser(); }
  CArchiveListModel& Model() { return m_model; }
  CArchiveDispatcher& Dispatcher() { return m_archive.Dispatcher(); }
  COpenArchive& Archive() { return m_archive; }
  // The main frame the window was made for; null without one.
  IMainFrameServices* MainFrame() const { return m_services.frame; }

  // The bracket of every archive operation: false (and nothing begun) while another operation of the
  // process runs.
  bool BeginOperation();
  void EndOperation();
  bool IsOperationRunning() const { return m_operationRunning; }
  // The members the running (or last) operation could not process, for its failure box.
  const archive_commands::MemberFailures& OperationFailures() const { return m_failures; }

  void UpdateSelectionTotals();
  SelectionTotals SelectedTotals() const;
  void ResetTreeForArchive();
  void SetLinks(CParvelOstrelTreeView* tree, CChildFrame* frame) {
    m_tree = tree;
    m_frame = frame;
  }
  CChildFrame* Frame() const { return m_frame; }

  // What the archive commands of the menus, the toolbars and the context menu need of the window.
  archive_commands::CommandState CommandStates() const;

  // Adding: the add-files dialog (and the encryption dialog when asked for), then one add job and a
  // reload of the window. A null path adds to this window's archive.
  void OnAddFiles() { AddFiles(nullptr, 0); }
  void AddFiles(const QString* path, std::int32_t type);
  // The dialogs above for this window's archive.
  int RunAddFilesDialog();
  void AddChosenFiles(const AddFilesChoice& choice, const QString* path, std::int32_t type);

  // Extracting: the selected rows (mode 0) or the members marked for check-out (mode 1).
  void OnExtractFiles();
  void OnFastExtract(bool everything);
  void OnFastExtractToDesktop(bool everything);
  // The members the next operation takes; false when nothing was chosen.
  bool BuildSelectionList(int mode);
  const archive_commands::OperationSelection& OperationList() const { return m_operation; }
  bool HasEncryptedMembers() const { return m_archive.HasEncryptedMembers(); }
  bool IsPartialListing() const { return m_archive.IsPartialListing(); }

  // Viewing: the member (a listing position; -1 for the selected rows) goes into a new private folder
  // and the last one is opened as the view prompt says.
  void OnViewFile();
  void ViewFile(int member);
  void OnTestArchive();
  void OnDeleteFiles();
  // The ZIP Information dialog; a changed comment of a ZIP or JAR is written back.
  void OnInformation();

  // The check-out queue: marked members go into the archive's working folder, a watch (first after
  // 10 s, then every 5 s) offers to check changed copies back in.
  void OnMarkForCheckOut();
  void OnCheckOut();
  void RunCheckOutWatch();
  // The add result; 1 when the entry or its working copy is not there.
  int CheckInFile(std::size_t entry);
  // Lists the archive again in the folder shown, each member keeping its check-out mark by name.
  void RelistKeepingMarks();
  void OnRemoveSelectedFromQueue();
  void OnClearCheckOutQueue();
  CCheckOutQueue& CheckOutQueue() { return m_archive.CheckOutQueue(); }
  // Install: the archive's setup program extracted to the desktop and started.
  bool FindInstaller() { return m_archive.FindInstaller(); }
  const QString& InstallerName() const { return m_archive.InstallerName(); }
  void OnInstallFiles();
  // The self-extractor of the open ZIP through the builder dialog; started when it was written.
  void OnMakeSfx();
  // 0 none, 1 all, 2 the inverse.
  void ChangeSelection(int kind);

 signals:
  // A file entry was activated; the view command shows the member.
  void viewFileRequested(int member);
  // What CommandStates answers may have changed (selection, queue, listing, a command run).
  void commandStatesChanged();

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
  // Lists the archive and, with showFolder, shows the folder, all in one operation bracket.
  int ListArchive(const QString& path, const QString& folder, bool showFolder);
  // The rows of the folder entries the browser holds.
  void ShowBuiltFolder();
  // A size column too narrow for the folder's largest size widens to show it whole.
  void FitSizeColumns();
  // Room beside a value for the cell's margins.
  static constexpr int kValueMargin = 16;
  // Sorts the rows by a column and shows it on the header; the order holds for later folders.
  void SortByColumn(int column, Qt::SortOrder order);
  void ApplyHeaderSort();
  // The status lines under the rows show while `on`; the rows grow only when one of them has a line.
  void ShowPreviewLines(bool on);
  // What every job of this window is given: its host, the dispatcher, the options, the archive.
  archive_jobs::JobServices Services();
  archive_jobs::ArchiveTarget Target() const { return m_archive.Target(); }
  COptionsStore* FrameOptions() const { return m_services.frame ? m_services.frame->Options() : nullptr; }
  archive_jobs::MemberChoice ChosenMembers(int mode);
  archive_jobs::CheckInRequest CheckInRequestFor();
  // The extraction of the chosen members, to the dialog's destination or, when fast, to the given one.
  archive_jobs::ExtractRequest ExtractRequestFor(int mode, bool fast, const QString& fastDestination);
  void FastExtract(bool everything, const QString& destination);
  void CloseOwnWindow();
  // The stop question while an operation runs, or the hint to open an archive first: true when asked.
  bool ExtractionBlocked();
  // The extraction's result; -1 when none ran.
  int Extract(const archive_jobs::ExtractRequest& request);
  std::vector<int> SelectedPositions() const;
  void RemoveViewFolders();

  ArchiveWindowServices m_services;
  COpenArchive m_archive;
  CArchiveListModel m_model;
  CParvelOstrelTreeView* m_tree = nullptr;
  CChildFrame* m_frame = nullptr;
  int m_memberCount = 0;
  bool m_operationRunning = false;
  bool m_waitCursor = false;
  // The column the user sorted by (-1: the rows' own order) and its direction.
  int m_sortColumn = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
  std::unique_ptr<CArchiveWindowJobHost> m_host;
  // The members the last operation took, and what the add-files dialog chose last.
  archive_commands::OperationSelection m_operation;
  archive_commands::MemberFailures m_failures;
  AddFilesChoice m_add;
  QStringList m_viewFolders;
  QTimer* m_watch = nullptr;
  static constexpr int kWatchFirstInterval = 10000;
  static constexpr int kWatchInterval = 5000;
};

// The view class of the archive window.
class CTabManagerListView : public CParvelOstrelQenListView {
  Q_OBJECT
 public:
  using CParvelOstrelQenListView::CParvelOstrelQenListView;
};
