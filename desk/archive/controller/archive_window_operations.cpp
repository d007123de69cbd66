// The archive window's commands that work on the open archive without adding to it: view a member,
// test the archive, delete members, and the information dialog; each gathers its request and starts
// its job.
#include "desk/archive/controller/archive_window_controller.h"
#include "desk/archive/jobs/archive_view_jobs.h"
#include "desk/archive/logic/archive_texts.h"

using namespace archive_commands;

void CArchiveWindowController::ViewFile(int member) {
  if (!ArchiveStillListed(true)) return;
  archive_jobs::ViewRequest request;
  request.archive = Target();
  if (member >= 0 && static_cast<std::size_t>(member) < m_archive.Browser().Members().size())
    request.memberName = RecordText(m_archive.Browser().Members()[member].Name());
  else
    request.members = ChosenMembers(archive_jobs::MemberSource::SelectedRows);
  const archive_jobs::ViewResult viewed = archive_jobs::CViewJob(Services()).Run(request);
  if (!viewed.viewFolder.isEmpty()) m_viewFolders.append(viewed.viewFolder);
  if (!viewed.taken.IsEmpty()) m_operation = viewed.taken;
}

void CArchiveWindowController::OnTestArchive() {
  if (DroppedForRunningOperation()) return;
  if (m_archive.Path().isEmpty()) {
    ShowStatus(archive_text::OpenZipFirst);
    return;
  }
  if (!ArchiveStillListed(false)) return;
  archive_jobs::CTestJob(Services()).Run(Target());
}

void CArchiveWindowController::OnDeleteFiles() {
  if (DroppedForRunningOperation()) return;
  if (m_view.SelectedPositions().empty() || RefusedAsReadOnly(m_archive.Path()) || !ArchiveStillListed(true)) return;
  archive_jobs::DeleteRequest request;
  request.archive = Target();
  request.browser = &m_archive.Browser();
  request.positions = m_view.SelectedPositions();
  if (request.positions.empty()) return;
  if (archive_jobs::CDeleteJob(Services()).Run(request) != archive_jobs::DeleteOutcome::Deleted) return;
  // This window lists its own archive again in the folder it shows, whichever window is active; the
  // others are not touched.
  const QString folder = m_archive.Browser().GetCurrentFolder();
  if (LoadArchive(nullptr, &folder) != 0) return;
  m_host->RefreshArchiveProperties();
  m_view.SelectFolderInTree(folder);
}

void CArchiveWindowController::OnInformation() {
  if (DroppedForRunningOperation() || !ArchiveStillListed(false)) return;
  archive_jobs::CInformationJob(Services()).Run(Target());
  // A comment written changed the file without a new listing.
  m_archive.StampFile();
}
