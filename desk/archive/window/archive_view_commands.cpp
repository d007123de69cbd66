// The archive window's commands that work on the open archive without adding to it: view a member,
// test the archive, delete members, and the information dialog; each gathers its request and starts
// its job.
#include <QApplication>

#include "common/utility_kit_paths.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/window/archive_command_support.h"
#include "desk/archive/window/archive_folder_tree.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/jobs/archive_view_jobs.h"
#include "desk/archive/window/archive_window_job_host.h"
#include "desk/archive/window/main_frame_services.h"

using namespace archive_commands;

void CParvelOstrelQenListView::OnViewFile() {
  if (DroppedForRunningOperation(MainFrame())) return;
  const std::vector<int> positions = SelectedPositions();
  if (positions.empty()) return;
  const std::vector<FolderEntry>& entries = m_archive.Browser().Entries();
  if (positions.front() < 0 || static_cast<std::size_t>(positions.front()) >= entries.size() ||
      entries[positions.front()].up)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ViewFile(-1);
  QApplication::restoreOverrideCursor();
}

void CParvelOstrelQenListView::ViewFile(int member) {
  archive_jobs::ViewRequest request;
  request.archive = Target();
  if (member >= 0 && static_cast<std::size_t>(member) < m_archive.Browser().Members().size())
    request.memberName = RecordText(m_archive.Browser().Members()[member].Name());
  else
    request.members = ChosenMembers(0);
  const archive_jobs::ViewResult viewed = archive_jobs::CViewJob(Services()).Run(request);
  // The copies may be decrypted: they go when this window does, not only at exit.
  if (!viewed.viewFolder.isEmpty()) m_viewFolders.append(viewed.viewFolder);
  if (!viewed.taken.IsEmpty()) m_operation = viewed.taken;
}

void CParvelOstrelQenListView::RemoveViewFolders() {
  for (const QString& folder : m_viewFolders) CUtilityKit::DeleteFolderTree(folder.toStdString(), true);
  m_viewFolders.clear();
}

void CParvelOstrelQenListView::OnTestArchive() {
  if (DroppedForRunningOperation(MainFrame())) return;
  if (m_archive.Path().isEmpty()) {
    ShowStatus(MainFrame(), archive_text::OpenZipFirst);
    return;
  }
  archive_jobs::CTestJob(Services()).Run(Target());
}

void CParvelOstrelQenListView::OnDeleteFiles() {
  IMainFrameServices* main = MainFrame();
  if (!main || DroppedForRunningOperation(MainFrame())) return;
  archive_jobs::DeleteRequest request;
  request.archive = Target();
  request.browser = &m_archive.Browser();
  request.positions = SelectedPositions();
  if (request.positions.empty()) return;
  if (archive_jobs::CDeleteJob(Services()).Run(request) != archive_jobs::DeleteOutcome::Deleted) return;
  const QString folder = m_archive.Browser().GetCurrentFolder();
  main->OpenArchive(m_archive.Path(), &folder, true);
  if (CParvelOstrelTreeView* tree = main->GetActiveArchiveTree(); tree && tree->TreeCtrl())
    tree->TreeCtrl()->SelectFolderPath(folder);
}

void CParvelOstrelQenListView::OnInformation() {
  if (DroppedForRunningOperation(MainFrame())) return;
  archive_jobs::CInformationJob(Services()).Run(Target());
}
