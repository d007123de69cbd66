// The add road of the archive window after its dialogs: the add job, and the reload of the window.
#include <QFileInfo>

#include "common/settings/options_store.h"
#include "desk/archive/controller/archive_window_controller.h"
#include "desk/archive/jobs/archive_add_job.h"
#include "desk/archive/logic/archive_texts.h"

using namespace archive_commands;

void CArchiveWindowController::AddChosenFiles(const AddFilesChoice& choice, const QString* path, std::int32_t type) {
  using namespace archive_text;
  m_add = choice;
  ShowStatus(AddSettingsStatus);
  QString slotFolder;
  if (const COptionsStore* options = FrameOptions()) {
    slotFolder = archive_jobs::AddFolderOf(*options);
    ShowStatus(options->folder_slots[archive_jobs::kAddFolderSlot].use_last ? AddSettingsLastUsed : AddSettingsFolder,
               slotFolder);
  }
  archive_jobs::AddChoiceRequest request;
  request.archive = Target();
  request.path = path ? *path : m_archive.Path();
  if (request.path.isEmpty()) {
    ShowStatus(OpenZipFirst);
    return;
  }
  if (RefusedAsReadOnly(request.path)) return;
  // Into the window's own archive, as it stands now: one that is gone gets no new archive in its place.
  if (request.path == m_archive.Path()) {
    if (!ArchiveStillListed(false)) return;
    request.archive = Target();
  }
  request.type = AddArchiveType(type, m_archive.Type());
  request.baseFolder = choice.baseFolder.isEmpty() ? slotFolder : choice.baseFolder;
  request.fileSpec = choice.fileSpec;
  request.includeList = choice.includeList;
  request.encrypts = choice.encrypts;
  archive_jobs::CAddJob add(Services());
  switch (add.AddChosenFiles(request)) {
    case archive_jobs::AddOutcome::Ran:
      if (IMainFrameServices* main = MainFrame()) main->OpenArchive(request.path, nullptr, true);
      // The listing's count took the status line: what the add did stays the last word.
      m_host->ShowStatus(add.Verdict());
      break;
    case archive_jobs::AddOutcome::Emptied:
      // The window of a new archive that never received a member has nothing left to show.
      if (request.path == m_archive.Path()) m_view.CloseWindow();
      break;
    case archive_jobs::AddOutcome::NotRun:
      break;
  }
}
