// The extract road of the archive window: what its commands need of it, the request of an extraction from the
// window's selection, and what every job of the window is given.
#include <algorithm>

#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/window/archive_command_support.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/archive_window_job_host.h"
#include "desk/archive/window/main_frame_services.h"
#include "platform/safefs/xdg_dirs.h"

using namespace archive_commands;

archive_commands::CommandState CParvelOstrelQenListView::CommandStates() const {
  CommandState state;
  state.rowsSelected = selectionModel()->hasSelection();
  state.queueNotEmpty = !m_archive.CheckOutQueue().IsEmpty();
  state.installerFound = !m_archive.InstallerName().isEmpty();  // looked for after every listing
  return state;
}

void CParvelOstrelQenListView::OnExtractFiles() { Extract(ExtractRequestFor(0, false, QString())); }

// Beside the archive, in a folder named after it (not wherever the program was started from).
void CParvelOstrelQenListView::OnFastExtract(bool everything) {
  FastExtract(everything, FastDestination(m_archive.Path()));
}

void CParvelOstrelQenListView::OnFastExtractToDesktop(bool everything) {
  FastExtract(everything,
              DesktopDestination(m_archive.Path(), QString::fromStdString(safefs::UserDir("DESKTOP", "Desktop"))));
}

// The "All Items" commands take every member whatever rows are selected; the "Selected Items" ones the
// selection, or every member when nothing is selected.
void CParvelOstrelQenListView::FastExtract(bool everything, const QString& destination) {
  archive_jobs::ExtractRequest request = ExtractRequestFor(0, true, destination);
  if (everything) request.members.positions.clear();
  Extract(request);
}

archive_jobs::ExtractRequest CParvelOstrelQenListView::ExtractRequestFor(int mode, bool fast,
                                                                         const QString& fastDestination) {
  archive_jobs::ExtractRequest request;
  request.archive = Target();
  request.members = ChosenMembers(mode);
  request.fast = fast;
  request.fastDestination = fastDestination;
  return request;
}

bool CParvelOstrelQenListView::ExtractionBlocked() {
  if (DroppedForRunningOperation(MainFrame())) return true;
  if (m_archive.Path().isEmpty()) {
    ShowStatus(MainFrame(), archive_text::OpenZipFirst);
    return true;
  }
  return false;
}

int CParvelOstrelQenListView::Extract(const archive_jobs::ExtractRequest& request) {
  if (ExtractionBlocked()) return -1;
  const archive_jobs::ExtractResult extracted = archive_jobs::CExtractJob(Services()).Run(request);
  if (!extracted.taken.IsEmpty()) m_operation = extracted.taken;
  return extracted.result;
}

archive_jobs::JobServices CParvelOstrelQenListView::Services() {
  return {*m_host, m_archive.Dispatcher(), FrameOptions()};
}

archive_jobs::MemberChoice CParvelOstrelQenListView::ChosenMembers(int mode) {
  return {&m_archive.Browser(), mode == 1 ? std::vector<int>() : SelectedPositions(), mode};
}

std::vector<int> CParvelOstrelQenListView::SelectedPositions() const {
  std::vector<int> positions;
  for (int row : SelectedReportRows()) positions.push_back(m_model.EntryPosition(row));
  return positions;
}

bool CParvelOstrelQenListView::BuildSelectionList(int mode) {
  m_operation = archive_jobs::SelectMembers(ChosenMembers(mode));
  return !m_operation.IsEmpty();
}
