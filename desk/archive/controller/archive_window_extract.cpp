// The extract road of the archive window: the request of an extraction from the window's selection,
// and the members the next operation takes.
#include "desk/archive/controller/archive_window_controller.h"
#include "desk/archive/logic/archive_texts.h"
#include "platform/safefs/xdg_dirs.h"

using namespace archive_commands;
using archive_jobs::MemberSource;

void CArchiveWindowController::OnExtractFiles() {
  if (ExtractionBlocked() || !ArchiveStillListed(!m_view.SelectedPositions().empty())) return;
  Extract(ExtractRequestFor(MemberSource::SelectedRows, false, QString()));
}

// Beside the archive, in a folder named after it (not wherever the program was started from).
void CArchiveWindowController::OnFastExtract(bool everything) {
  FastExtract(everything, FastDestination(m_archive.Path()));
}

void CArchiveWindowController::OnFastExtractToDesktop(bool everything) {
  FastExtract(everything,
              DesktopDestination(m_archive.Path(), QString::fromStdString(safefs::UserDir("DESKTOP", "Desktop"))));
}

// The "All Items" commands take every member whatever rows are selected; the "Selected Items" ones the
// selection, or every member when nothing is selected.
void CArchiveWindowController::FastExtract(bool everything, const QString& destination) {
  if (ExtractionBlocked() || !ArchiveStillListed(!everything && !m_view.SelectedPositions().empty())) return;
  archive_jobs::ExtractRequest request = ExtractRequestFor(MemberSource::SelectedRows, true, destination);
  if (everything) request.members.positions.clear();
  Extract(request);
}

archive_jobs::ExtractRequest CArchiveWindowController::ExtractRequestFor(MemberSource source, bool fast,
                                                                         const QString& fastDestination) {
  archive_jobs::ExtractRequest request;
  request.archive = Target();
  request.members = ChosenMembers(source);
  request.fast = fast;
  request.fastDestination = fastDestination;
  return request;
}

bool CArchiveWindowController::ExtractionBlocked() {
  if (DroppedForRunningOperation()) return true;
  if (m_archive.Path().isEmpty()) {
    ShowStatus(archive_text::OpenZipFirst);
    return true;
  }
  return false;
}

int CArchiveWindowController::Extract(const archive_jobs::ExtractRequest& request) {
  if (ExtractionBlocked()) return -1;
  const archive_jobs::ExtractResult extracted = archive_jobs::CExtractJob(Services()).Run(request);
  if (!extracted.taken.IsEmpty()) m_operation = extracted.taken;
  return extracted.result;
}

archive_jobs::MemberChoice CArchiveWindowController::ChosenMembers(MemberSource source) {
  return {&m_archive.Browser(),
          source == MemberSource::MarkedForCheckOut ? std::vector<int>() : m_view.SelectedPositions(), source};
}

bool CArchiveWindowController::BuildSelectionList(MemberSource source) {
  m_operation = archive_jobs::SelectMembers(ChosenMembers(source));
  return !m_operation.IsEmpty();
}
