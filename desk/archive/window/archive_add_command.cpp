// The add road of the archive window: the add-files dialog, the encryption dialog when asked for, the
// add job, and the reload of the window.
#include <QFileInfo>

#include "common/options_store.h"
#include "common/ui/dialogs/add_files_dlg.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/widgets/string_table.h"
#include "desk/archive/jobs/archive_add_job.h"
#include "desk/archive/window/archive_command_support.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/window/main_frame_services.h"

using namespace archive_commands;

namespace {

QString SlotFolder(const COptionsStore& options, int slot) {
  const COptionsValues::FolderSlot& folder = options.folder_slots[static_cast<std::size_t>(slot)];
  return QString::fromStdString(folder.use_last ? folder.last_used : folder.always_use);
}

constexpr int kAddFolderSlot = 2;

}  // namespace

void CParvelOstrelQenListView::AddFiles(const QString* path, std::int32_t type) {
  if (!MainFrame()) return;
  if (RunAddFilesDialog() == 1) AddChosenFiles(m_add, path, type);
}

void CParvelOstrelQenListView::CloseOwnWindow() {
  if (CChildFrame* frame = Frame()) frame->close();
}

int CParvelOstrelQenListView::RunAddFilesDialog() {
  return ::RunAddFilesDialog(MainFrame(), this, m_archive.Path(), QString(), &m_add);
}

int RunAddFilesDialog(IMainFrameServices* main, QWidget* owner, const QString& archivePath, const QString& selectedItem,
                      AddFilesChoice* choice) {
  if (!main) return 0;
  if (main->IsOperationRunning()) return main->KeepsRunningOperation() ? 0 : 2;
  COptionsStore* options = main->Options();
  // The dialog may come before any archive window has brought the texts.
  AddArchiveWindowTexts();
  CXTAddFilesDialog dialog(CStringTable::Load(archive_text::AddToZipTitle), owner);
  dialog.SetCaption(CStringTable::Load(archive_text::AddFilesToTitle)
                        .replace(QStringLiteral("%s"), QFileInfo(archivePath).fileName()));
  if (options) dialog.SetInitialFolder(SlotFolder(*options, kAddFolderSlot), true);
  if (!selectedItem.isEmpty()) dialog.SetSelectedItem(selectedItem);
  dialog.SetOptionsStore(options);
  if (dialog.DoModal() != IDOK) return 2;

  const AddFilesSelection& chosen = dialog.Selection();
  choice->baseFolder = chosen.folder;
  choice->fileSpec = chosen.namesList.trimmed();
  choice->includeList = chosen.relativeList.trimmed();
  choice->encrypts = false;
  if (!options) return 1;
  options->ZipRecursive = dialog.IncludeSubfolders() ? 1 : 0;
  options->AddFilesIndexInCombo = AddFilesOptionIndex(kAddFilesPathModes, dialog.PathModeIndex());
  options->AddFilesValueMode = AddFilesOptionValue(kAddFilesPathModes, dialog.PathModeIndex());
  options->CompressionIndexInCombo = AddFilesOptionIndex(kAddFilesLevels, dialog.LevelIndex());
  options->CompressionValueMode = AddFilesOptionValue(kAddFilesLevels, dialog.LevelIndex());
  options->AddFilesActionIndexInCombo = AddFilesOptionIndex(kAddFilesActions, dialog.ActionIndex());
  options->AddFilesActionValueMode = AddFilesOptionValue(kAddFilesActions, dialog.ActionIndex());
  options->ForceDosNames = dialog.ForceDosNames() ? 1 : 0;
  const int useLast = options->folder_slots[kAddFolderSlot].use_last;
  options->SetFolderSlot(kAddFolderSlot, useLast, choice->baseFolder.toUtf8().constData());

  // An add encrypts only when its dialog asked for it: a password kept from an extraction or a
  // saved encryption kind alone never encrypts.
  if (dialog.UseEncryption()) {
    CZIPandAESForAddEncryptionDlg encryption(options, owner);
    if (encryption.DoModal() != IDOK) return 2;
    const QString password = encryption.Password();
    options->EncryptionUsed = password.isEmpty() ? 0 : encryption.EncryptionKind();
    options->SetSessionPassword(password.toStdString());
    choice->encrypts = !password.isEmpty();
  }
  return 1;
}

void CParvelOstrelQenListView::AddChosenFiles(const AddFilesChoice& choice, const QString* path, std::int32_t type) {
  using namespace archive_text;
  m_add = choice;
  ShowStatus(MainFrame(), AddSettingsStatus);
  QString slotFolder;
  if (const COptionsStore* options = FrameOptions()) {
    slotFolder = SlotFolder(*options, kAddFolderSlot);
    ShowStatus(MainFrame(), options->folder_slots[kAddFolderSlot].use_last ? AddSettingsLastUsed : AddSettingsFolder,
               slotFolder);
  }
  archive_jobs::AddChoiceRequest request;
  request.archive = Target();
  request.path = path ? *path : m_archive.Path();
  if (request.path.isEmpty()) {
    ShowStatus(MainFrame(), OpenZipFirst);
    return;
  }
  request.type = AddArchiveType(type, m_archive.Type());
  request.baseFolder = choice.baseFolder.isEmpty() ? slotFolder : choice.baseFolder;
  request.fileSpec = choice.fileSpec;
  request.includeList = choice.includeList;
  request.encrypts = choice.encrypts;
  switch (archive_jobs::CAddJob(Services()).AddChosenFiles(request)) {
    case archive_jobs::AddOutcome::Ran:
      if (IMainFrameServices* main = MainFrame()) main->OpenArchive(request.path, nullptr, true);
      break;
    case archive_jobs::AddOutcome::Emptied:
      // The window of a new archive that never received a member has nothing left to show.
      if (request.path == m_archive.Path()) CloseOwnWindow();
      break;
    case archive_jobs::AddOutcome::NotRun:
      break;
  }
}
