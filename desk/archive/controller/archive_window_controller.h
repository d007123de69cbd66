// The archive window's controller, beside its widgets: it holds the open archive (its dispatcher,
// members, folder entries and check-out queue), the job host its operations ask through, the bracket
// they run in and what they failed on, the check-out watch and the folders of its views. The archive
// window holds it and gives it to the list, the folder tree, the job host and the toolbar; what the
// controller needs of the widgets it asks through IArchiveWindowView, which the window answers. No
// widgets here.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "common/records/operation_callback.h"
#include "desk/archive/controller/main_frame_services.h"
#include "desk/archive/jobs/archive_checkout_jobs.h"
#include "desk/archive/jobs/archive_extract_job.h"
#include "desk/archive/jobs/open_archive.h"
#include "common/operation/operation_bracket.h"
#include "desk/archive/logic/archive_command_rules.h"

class QTimer;

// What the add-files dialog (and the encryption dialog after it) chose, for the add that follows.
struct AddFilesChoice {
  QString baseFolder;
  QString fileSpec;
  QString includeList;
  bool encrypts = false;
};

// What the controller asks of the widgets that show its archive: the list, its folder tree, its frame.
class IArchiveWindowView {
 public:
  virtual ~IArchiveWindowView() = default;
  // The listing positions of the selected rows, in row order.
  virtual std::vector<int> SelectedPositions() const = 0;
  // The rows go: a listing begins.
  virtual void ClearRows() = 0;
  // The rows of the folder entries the browser holds now.
  virtual void ShowBuiltFolder() = 0;
  // The folder tree starts again at the archive's root, with the members' folders when `withFolders`.
  virtual void ShowFolderTree(bool withFolders) = 0;
  // The folder is selected in the window's own folder tree, as after a delete.
  virtual void SelectFolderInTree(const QString& folder) = 0;
  // The progress window of an operation; the members it fails on are noted in `failures`.
  virtual std::unique_ptr<COperationBracket::Display> ShowProgress(archive_commands::MemberFailures& failures) = 0;
  // What the commands' enable rules read may have changed.
  virtual void CommandStatesChanged() = 0;
  // The window goes: it was made for a new archive that never received a member.
  virtual void CloseWindow() = 0;
};

class CArchiveWindowController {
 public:
  // The dispatcher reports through `callback`; the host answers the jobs' questions.
  CArchiveWindowController(const ArchiveWindowServices& services, IArchiveWindowView& view, OperationCallback callback,
                           std::unique_ptr<archive_jobs::IArchiveJobHost> host);
  ~CArchiveWindowController();
  CArchiveWindowController(const CArchiveWindowController&) = delete;
  CArchiveWindowController& operator=(const CArchiveWindowController&) = delete;

  // The main frame the window was made for; null without one.
  IMainFrameServices* MainFrame() const { return m_services.frame; }
  COpenArchive& Archive() { return m_archive; }
  const COpenArchive& Archive() const { return m_archive; }
  const QString& ArchivePath() const { return m_archive.Path(); }
  std::int32_t ArchiveType() const { return m_archive.Type(); }
  CArchiveDispatcher& Dispatcher() { return m_archive.Dispatcher(); }
  CArchiveBrowser& Browser() { return m_archive.Browser(); }
  const CArchiveBrowser& Browser() const { return m_archive.Browser(); }
  CCheckOutQueue& CheckOutQueue() { return m_archive.CheckOutQueue(); }
  const CCheckOutQueue& CheckOutQueue() const { return m_archive.CheckOutQueue(); }
  const QString& InstallerName() const { return m_archive.InstallerName(); }
  // The archive lies on a read-only file system (as its window was opened or listed last): it is listed,
  // tested and extracted, and every command that would change it is off or refused.
  bool ArchiveReadOnly() const { return m_readOnly; }

  // 0 when the archive was opened, listed and shown; 1 without a path; -1 while another operation of
  // the program runs; otherwise the dispatcher's failing result, with no rows left on screen. A null
  // path means the current archive, a null folder the current folder.
  int LoadArchive(const QString* path, const QString* folder);
  // The window of a new archive before its first add: the path and type, no members, and nothing read or
  // written; the add makes the archive in place of any file at the path.
  void StartNewArchive(const QString& path, std::int32_t type);
  // Opens and lists without showing a folder.
  int OpenAndListArchive(const QString& path, const QString& folder);
  // Shows the entries of a folder (null: the current one).
  void ShowFolder(const QString* folder);
  // Lists the archive again in the folder shown, each member keeping its check-out mark by name; the
  // listing's result.
  int RelistKeepingMarks();

  // The bracket of this window's operations: the frame's, or its own without a frame.
  COperationBracket& Bracket();
  // Opens the bracket with the progress window; empty while another operation runs.
  [[nodiscard]] COperationScope BeginOperation();
  // The stop question before a command or input of the window while an operation runs: true when it
  // was asked, so the command is dropped on either answer. Without a frame nothing is asked.
  bool DroppedForRunningOperation();
  // The members the running (or last) operation could not process, for its failure box.
  const archive_commands::MemberFailures& OperationFailures() const { return m_failures; }

  // Before an operation on the window's archive: true when it may go on. An archive that another
  // program changed or replaced since it was listed is listed again and a box says so; the
  // operation goes on unless it takes rows of the old listing (`takesRows`), which may name other
  // members now. One that is gone is said to be gone, and nothing is done.
  bool ArchiveStillListed(bool takesRows);
  // Adding: one add job with what the dialogs chose, then the archive opened again (or this window
  // closed, when its new archive stayed empty). A null path adds to this window's archive.
  void AddChosenFiles(const AddFilesChoice& choice, const QString* path, std::int32_t type);
  // What the add-files dialog chose last.
  AddFilesChoice& AddChoice() { return m_add; }

  // Extracting: the selected rows through the extract-to dialog, or fast (everything, or the selected
  // rows and everything without them) beside the archive or to the desktop.
  void OnExtractFiles();
  void OnFastExtract(bool everything);
  void OnFastExtractToDesktop(bool everything);
  // The members the next operation takes; false when nothing was chosen.
  bool BuildSelectionList(archive_jobs::MemberSource source);
  const archive_commands::OperationSelection& OperationList() const { return m_operation; }

  // Viewing: the member (a listing position; -1 for the selected rows) goes into a new private folder,
  // removed with the window, and the last one is opened as the view prompt says.
  void ViewFile(int member);
  void OnTestArchive();
  void OnDeleteFiles();
  // The ZIP Information dialog; a changed comment of a ZIP or JAR is written back.
  void OnInformation();

  // The check-out queue. Marking, removing and clearing give the listing positions whose rows changed.
  std::vector<int> MarkForCheckOut();
  std::vector<int> RemoveSelectedFromQueue();
  std::vector<int> ClearCheckOutQueue();
  // Marked members go into the archive's working folder; a watch (first after 10 s, then every 5 s)
  // offers to check changed copies back in.
  void OnCheckOut();
  void RunCheckOutWatch();
  // The add result; 1 when the entry or its working copy is not there.
  int CheckInFile(std::size_t entry);
  // Install: the archive's setup program extracted to the desktop and started.
  void OnInstallFiles();
  // The self-extractor of the open ZIP through the builder dialog; started when it was written.
  void OnMakeSfx();

 private:
  // Lists the archive and, with showFolder, shows the folder, all in one operation bracket.
  int ListArchive(const QString& path, const QString& folder, bool showFolder);
  // What every job of this window is given: its host, the dispatcher, the options, the archive.
  archive_jobs::JobServices Services();
  archive_jobs::ArchiveTarget Target() const { return m_archive.Target(); }
  COptionsStore* FrameOptions() const { return m_services.frame ? m_services.frame->Options() : nullptr; }
  void ShowStatus(int textId, const QString& argument = QString()) const;
  // Before a command that would change the archive at the path: true (and a box says why) when its file
  // system is read-only, so nothing starts.
  bool RefusedAsReadOnly(const QString& path);
  archive_jobs::MemberChoice ChosenMembers(archive_jobs::MemberSource source);
  archive_jobs::CheckInRequest CheckInRequestFor();
  // The extraction of the chosen members, to the dialog's destination or, when fast, to the given one.
  archive_jobs::ExtractRequest ExtractRequestFor(archive_jobs::MemberSource source, bool fast,
                                                 const QString& fastDestination);
  void FastExtract(bool everything, const QString& destination);
  // The stop question while an operation runs, or the hint to open an archive first: true when asked.
  bool ExtractionBlocked();
  // The extraction's result; -1 when none ran.
  int Extract(const archive_jobs::ExtractRequest& request);
  void RemoveViewFolders();

  ArchiveWindowServices m_services;
  IArchiveWindowView& m_view;
  COpenArchive m_archive;
  std::unique_ptr<archive_jobs::IArchiveJobHost> m_host;
  COperationBracket m_ownBracket;
  archive_commands::MemberFailures m_failures;
  // The members the last operation took, and what the add-files dialog chose last.
  archive_commands::OperationSelection m_operation;
  AddFilesChoice m_add;
  QStringList m_viewFolders;
  bool m_readOnly = false;
  std::unique_ptr<QTimer> m_watch;
  static constexpr int kWatchFirstInterval = 10000;
  static constexpr int kWatchInterval = 5000;
};
