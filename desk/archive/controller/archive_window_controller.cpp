/*
 * Loads an archive into its window, keeps the listing in step with the file on disk, and gives the
 * commands their shared checks and services. Loads and relists meet in ListArchive, which empties
 * the window and lets a list job fill it again. Commands call ArchiveStillListed before they start
 * a job, since it may relist the archive and so make row positions stale. The path, members and
 * current folder live in m_archive, and m_readOnly is renewed with each path that is set.
 */
#include "desk/archive/controller/archive_window_controller.h"

#include <QFileInfo>
#include <QHash>
#include <QTimer>

#include "common/ui/widgets/string_table.h"
#include "common/utility/utility_kit_paths.h"
#include "desk/archive/jobs/archive_view_jobs.h"
#include "desk/archive/logic/archive_texts.h"

CArchiveWindowController::CArchiveWindowController(const ArchiveWindowServices& services, IArchiveWindowView& view,
                                                   OperationCallback callback,
                                                   std::unique_ptr<archive_jobs::IArchiveJobHost> host)
    : m_services(services), m_view(view), m_archive(this, callback, services.engine), m_host(std::move(host)) {}

// The copies of the views may be decrypted: they go when the window does, not only at exit.
CArchiveWindowController::~CArchiveWindowController() { RemoveViewFolders(); }

// A null path means the archive already open, a null folder the one now shown. Both are copied
// first, because ListArchive overwrites the stored values. Returns 1 without a path, -1 if the
// listing could not begin, and otherwise the job's result, 0 for success.
int CArchiveWindowController::LoadArchive(const QString* path, const QString* folder) {
  const QString archive = path ? *path : m_archive.Path();
  const QString inside = folder ? *folder : m_archive.Browser().GetCurrentFolder();
  if (archive.isEmpty()) return 1;
  return ListArchive(archive, inside, true);
}

// Runs no list job: the window gets the path, an empty member list and the root folder built from
// it.
void CArchiveWindowController::StartNewArchive(const QString& path, std::int32_t type) {
  m_archive.SetPath(path);
  m_archive.SetType(type);
  m_archive.SetNew(true);
  m_archive.SetPartialListing(false);
  m_readOnly = m_services.onReadOnlyFileSystem(path.toStdString());
  m_archive.Browser().SetCurrentFolder(QString());
  m_view.ClearRows();
  m_archive.ForgetMembers();
  m_view.ShowFolderTree(true);
  m_archive.Browser().BuildFolderEntries(QString());
  m_view.ShowBuiltFolder();
  m_view.CommandStatesChanged();
}

// Leaves the rows empty on success, so the caller has to show the folder itself.
// RelistKeepingMarks uses the gap to put its marks back first.
int CArchiveWindowController::OpenAndListArchive(const QString& path, const QString& folder) {
  return ListArchive(path, folder, false);
}

int CArchiveWindowController::ListArchive(const QString& path, const QString& folder, bool showFolder) {
  // A failed load leaves no rows of the previous archive behind the new path.
  m_archive.SetPath(path);
  m_readOnly = m_services.onReadOnlyFileSystem(path.toStdString());
  m_archive.Browser().SetCurrentFolder(folder);
  m_view.ClearRows();
  m_archive.ForgetMembers();
  m_view.CommandStatesChanged();
  // The folder is shown inside the listing's bracket, so its progress window moves until the rows are
  // made and is gone as soon as they are there.
  const auto lastStep = [this, &folder, showFolder](const archive_jobs::ListStep& step) {
    m_view.ShowFolderTree(true);
    step(40);
    // Set again after the listing and the tree, so that neither can leave the browser in another
    // folder when the rows are built.
    m_archive.Browser().SetCurrentFolder(folder);
    if (!showFolder) return;
    m_archive.Browser().BuildFolderEntries(folder);
    step(70);
    m_view.ShowBuiltFolder();
  };
  const archive_jobs::ListOutcome listed = archive_jobs::CListJob(Services()).Run(m_archive, lastStep);
  // The old rows and members are already gone by now, so -1 leaves an empty window on the new
  // path.
  if (!listed.begun) return -1;
  if (listed.result != 0) {
    m_view.ShowFolderTree(false);
    return listed.result;
  }
  m_view.CommandStatesChanged();
  return 0;
}

// Marks are kept by member name, because a changed file may give a member another index: one at 3
// moves to 2 when an earlier one is deleted.
int CArchiveWindowController::RelistKeepingMarks() {
  QHash<QString, std::int32_t> marks;
  for (const ArchiveItemRecord& member : m_archive.Browser().Members())
    if (member.checkOutMark != 0) marks.insert(RecordText(member.Name()), member.checkOutMark);
  const QString folder = m_archive.Browser().GetCurrentFolder();
  if (const int result = OpenAndListArchive(QString(m_archive.Path()), folder)) return result;
  // A member without a saved mark gets 0, which covers those new to the archive; marks of vanished
  // names are dropped. Members that share a name all get the mark saved last for it.
  for (ArchiveItemRecord& member : m_archive.Browser().MutableMembers())
    member.checkOutMark = marks.value(RecordText(member.Name()), 0);
  ShowFolder(&folder);
  return 0;
}

// True lets the command go on. A changed file is relisted first, and then takesRows decides:
// OnCheckOut passes true and stops, as the rows have to be chosen again, while AddChosenFiles
// passes false and continues. After true, a caller must fetch Target() afresh, since the listing
// may be new.
bool CArchiveWindowController::ArchiveStillListed(bool takesRows) {
  using namespace archive_text;
  switch (m_archive.FileState()) {
    case ArchiveFileState::AsListed:
      return true;
    case ArchiveFileState::Gone:
      m_host->Ask(archive_jobs::BoxQuestion{.headline = WarningCaption,
                                            .message = ArchiveGone,
                                            .valueName = "ArchiveGone",
                                            .argument = m_archive.Path(),
                                            .buttons = archive_jobs::BoxButtons::Ok,
                                            .icon = archive_jobs::BoxIcon::Error});
      return false;
    case ArchiveFileState::Changed:
      break;
  }
  if (RelistKeepingMarks() != 0) return false;
  m_host->RefreshArchiveProperties();
  // A box, not the status line: the operation that goes on would overwrite it at once.
  m_host->Ask(archive_jobs::BoxQuestion{.headline = WarningCaption,
                                        .message = takesRows ? ArchiveChangedChooseAgain : ArchiveChangedGoingOn,
                                        .valueName = "ArchiveChanged",
                                        .argument = QFileInfo(m_archive.Path()).fileName(),
                                        .buttons = archive_jobs::BoxButtons::Ok,
                                        .icon = archive_jobs::BoxIcon::Exclamation});
  return !takesRows;
}

// The entries are built before the view draws them, so positions taken earlier no longer hold. A
// null folder means the current one.
void CArchiveWindowController::ShowFolder(const QString* folder) {
  const QString shown = folder ? *folder : m_archive.Browser().GetCurrentFolder();
  m_archive.Browser().BuildFolderEntries(shown);
  m_view.ShowBuiltFolder();
}

// With a frame, its bracket is used, so Running() also sees operations opened through the frame
// elsewhere; m_ownBracket serves only a window without one.
COperationBracket& CArchiveWindowController::Bracket() {
  return m_services.frame ? m_services.frame->Operation() : m_ownBracket;
}

COperationScope CArchiveWindowController::BeginOperation() {
  return Bracket().Open([this] {
    // Emptied before the progress view receives it, so failures of the last operation do not mix
    // with this one's.
    m_failures = {};
    return m_view.ShowProgress(m_failures);
  });
}

bool CArchiveWindowController::DroppedForRunningOperation() {
  return m_services.frame && m_services.frame->DroppedForRunningOperation(StopPolicy::kDroppedEitherWay);
}

// Each %s in the text is replaced, and an empty argument simply removes it. Without a frame
// nothing is shown.
void CArchiveWindowController::ShowStatus(int textId, const QString& argument) const {
  if (!m_services.frame) return;
  QString text = CStringTable::Load(textId);
  text.replace(QStringLiteral("%s"), argument);
  m_services.frame->ShowStatusText(text);
}

bool CArchiveWindowController::RefusedAsReadOnly(const QString& path) {
  // The window's own path is answered from m_readOnly, any other path by a new check. With the own
  // path and m_readOnly false, the condition is true and the method returns false: not refused.
  if (path == m_archive.Path() ? !m_readOnly : !m_services.onReadOnlyFileSystem(path.toStdString())) return false;
  m_host->Ask(archive_jobs::BoxQuestion{.headline = archive_text::WarningCaption,
                                        .message = archive_text::ArchiveReadOnly,
                                        .valueName = "ArchiveReadOnly",
                                        .argument = path,
                                        .buttons = archive_jobs::BoxButtons::Ok,
                                        .icon = archive_jobs::BoxIcon::Exclamation});
  return true;
}

// Made anew for each job, so a job works with the frame's options as they are at that moment.
archive_jobs::JobServices CArchiveWindowController::Services() {
  return {*m_host, m_archive.Dispatcher(), FrameOptions()};
}

void CArchiveWindowController::RemoveViewFolders() {
  for (const QString& folder : m_viewFolders) CUtilityKit::DeleteFolderTree(folder.toStdString(), true);
  // Emptied so that a second call does not delete the same paths again.
  m_viewFolders.clear();
}
