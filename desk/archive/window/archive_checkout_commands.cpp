// The archive window's remaining commands: the check-out queue and its watch, install, the
// self-extractor, and the selection commands.
#include <QTimer>

#include "common/ui/progress/operation_progress_adapter.h"
#include "desk/archive/window/archive_command_support.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/archive_window_job_host.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/window/main_frame_services.h"
#include "platform/safefs/xdg_dirs.h"

using namespace archive_commands;

namespace {

// The lines a check-out command leaves under a row until the list is filled again.
constexpr char16_t kMarkedLine[] = u"  Marked for Check Out! Will prompt for (re)adding to ZIP if modified...";
constexpr char16_t kRemovedLine[] = u"  Item Removed from CheckOut Queue!";
constexpr char16_t kUnmarkedLine[] = u"  Item has been unMarked for Check Out!";

}  // namespace

// Each selected row passes two range checks, its position against the folder's entries and then
// the entry's index against the member list, because the two lists are indexed separately. Rows
// that fail, folders, the up row and rows with a mark already set are passed over, so marking the
// same row twice queues it once.
void CParvelOstrelQenListView::OnMarkForCheckOut() {
  ArchiveItemVector& members = m_archive.Browser().MutableMembers();
  const std::vector<FolderEntry>& entries = m_archive.Browser().Entries();
  for (int position : SelectedPositions()) {
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) continue;
    const FolderEntry& entry = entries[position];
    if (entry.folder || entry.up || entry.checkOutMark != 0) continue;
    if (entry.index < 0 || static_cast<std::size_t>(entry.index) >= members.size()) continue;
    ArchiveItemRecord& member = members[entry.index];
    // The mark is kept twice, in the member's record and in the entry behind the row. Both are set
    // together here and must be taken back together, as the remove and clear commands do.
    member.checkOutMark = 1;
    m_archive.Browser().SetEntryCheckOutMark(position, 1);
    m_model.SetStatusText(position, QString::fromUtf16(kMarkedLine));
    CheckOutEntry queued;
    queued.memberName = RecordText(member.Name());
    queued.archivePath = m_archive.Path();
    queued.originalSize = member.uncompressedSize;
    queued.attributes = member.attributes;
    queued.encryptionClass = member.encryptionClass;
    queued.encryptionText = RecordText(member.EncryptionText());
    queued.memberIndex = entry.index;
    m_archive.CheckOutQueue().Add(std::move(queued));
  }
  // Marking shows the lines even when nothing was marked; the rows stay where they are, selected.
  m_model.RowStatesChanged();
  ShowPreviewLines(true);
}

// The order matters: the queued members are extracted, the copies are recorded only when the
// extraction returned 0, the list is filled again so the rows follow the new marks, and last the
// watch is started. The refill and the watch come after a failed extraction too.
void CParvelOstrelQenListView::OnCheckOut() {
  if (m_archive.CheckOutQueue().IsEmpty()) return;
  const int result = Extract(ExtractRequestFor(1, true, m_archive.CheckOutQueue().FolderOf(m_archive.Path())));
  if (result == 0) m_archive.CheckOutQueue().RecordCopies(m_archive.Path());
  ShowFolder(nullptr);
  if (!m_watch) {
    m_watch = new QTimer(this);
    // Single shot, because each pass starts the timer again at its own end; a check-in question
    // that stays open for long is then not overtaken by a second pass.
    m_watch->setSingleShot(true);
    connect(m_watch, &QTimer::timeout, this, &CParvelOstrelQenListView::RunCheckOutWatch);
  }
  m_watch->start(kWatchFirstInterval);
}

// One pass of the watch, also callable without the timer, hence the null checks. Stopping first
// matters for such a direct call, since a pending timeout could otherwise fire while the check-in
// question is open.
void CParvelOstrelQenListView::RunCheckOutWatch() {
  if (m_watch) m_watch->stop();
  // Never inside a running operation: its progress window pumps events, so this pass would start an
  // add in the middle of it. The next pass tries again.
  IMainFrameServices* main = MainFrame();
  const bool busy = m_operationRunning || operation_progress::RunningDialog() || (main && main->IsOperationRunning());
  if (!busy && !m_archive.CheckOutQueue().IsEmpty()) {
    const std::vector<std::size_t> modified = m_archive.CheckOutQueue().FindModified();
    if (!modified.empty()) archive_jobs::CCheckInJob(Services()).OfferCheckIn(CheckInRequestFor(), modified);
  }
  // Started again even after a busy pass or with an empty queue, so a skipped pass is only put off
  // by one interval.
  if (m_watch) m_watch->start(kWatchInterval);
}

// The request carries the addresses of the live queue and member list, so a check-in works on the
// window's own data.
archive_jobs::CheckInRequest CParvelOstrelQenListView::CheckInRequestFor() {
  return {Target(), &m_archive.CheckOutQueue(), &m_archive.Browser().MutableMembers()};
}

int CParvelOstrelQenListView::CheckInFile(std::size_t index) {
  return archive_jobs::CCheckInJob(Services()).CheckInFile(CheckInRequestFor(), index);
}

void CParvelOstrelQenListView::OnRemoveSelectedFromQueue() {
  ArchiveItemVector& members = m_archive.Browser().MutableMembers();
  const std::vector<FolderEntry>& entries = m_archive.Browser().Entries();
  for (int position : SelectedPositions()) {
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) continue;
    const FolderEntry& entry = entries[position];
    // Takes only rows whose mark is 1; a row that is already checked out carries another mark and
    // keeps its place in the queue.
    if (entry.checkOutMark != 1 || entry.index < 0 || static_cast<std::size_t>(entry.index) >= members.size()) continue;
    members[entry.index].checkOutMark = 0;
    m_archive.Browser().SetEntryCheckOutMark(position, 0);
    m_model.SetStatusText(position, QString::fromUtf16(kRemovedLine));
    m_archive.CheckOutQueue().BlankMember(m_archive.Path(), RecordText(members[entry.index].Name()));
  }
  m_model.RowStatesChanged();
  // Passes the present mode back, so removing a mark never turns the lines on by itself, unlike
  // marking.
  ShowPreviewLines(PreviewMode());
}

// Works in three steps: the shown rows with mark 1 get their line, then the members of the whole
// archive lose that mark, and last the queue is emptied. Marks other than 1 stay.
void CParvelOstrelQenListView::OnClearCheckOutQueue() {
  const std::vector<FolderEntry>& entries = m_archive.Browser().Entries();
  for (std::size_t position = 0; position < entries.size(); ++position) {
    if (entries[position].checkOutMark != 1) continue;
    m_archive.Browser().SetEntryCheckOutMark(position, 0);
    m_model.SetStatusText(static_cast<int>(position), QString::fromUtf16(kUnmarkedLine));
  }
  // Members of other folders leave the emptied queue too, so no later check-out takes them.
  for (ArchiveItemRecord& member : m_archive.Browser().MutableMembers())
    if (member.checkOutMark == 1) member.checkOutMark = 0;
  m_archive.CheckOutQueue().Clear();
  m_model.RowStatesChanged();
  ShowPreviewLines(PreviewMode());
}

void CParvelOstrelQenListView::OnInstallFiles() {
  // The search comes first because the installer's name is read from the archive further down;
  // without an installer the second question is not asked.
  if (!FindInstaller() || ExtractionBlocked()) return;
  archive_jobs::InstallRequest request;
  request.extract = ExtractRequestFor(
      0, true, DesktopDestination(m_archive.Path(), QString::fromStdString(safefs::UserDir("DESKTOP", "Desktop"))));
  request.installerName = m_archive.InstallerName();
  const archive_jobs::ExtractResult extracted = archive_jobs::CInstallJob(Services()).Run(request);
  if (!extracted.taken.IsEmpty()) m_operation = extracted.taken;
}

void CParvelOstrelQenListView::OnMakeSfx() {
  if (DroppedForRunningOperation(MainFrame())) return;
  if (!MainFrame()) return;
  archive_jobs::CSfxJob(Services()).Run({Target(), m_services.skinsFolder});
}

void CParvelOstrelQenListView::ChangeSelection(int kind) {
  QItemSelectionModel* selection = selectionModel();
  const int rows = model()->rowCount();
  // With no rows the last index below would be asked for row -1, so an empty list returns here.
  if (rows == 0) return;
  const QItemSelection all(model()->index(0, 0), model()->index(rows - 1, model()->columnCount() - 1));
  switch (kind) {
    case 0:
      selection->clearSelection();
      break;
    case 1:
      selection->select(all, QItemSelectionModel::Select);
      break;
    case 2:
      // Toggling the full range inverts the selection: with five rows and rows 0 and 2 selected,
      // rows 1, 3 and 4 are selected afterwards.
      selection->select(all, QItemSelectionModel::Toggle);
      break;
    default:
      break;
  }
  UpdateSelectionTotals();
}
