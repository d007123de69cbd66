// The add road's dialogs: the add-files dialog and the encryption dialog when asked for; the add
// itself is the controller's.
#include <QFileInfo>

#include "common/settings/options_store.h"
#include "common/ui/dialogs/add_files_dlg.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/widgets/string_table.h"
#include "desk/archive/jobs/archive_add_job.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/window/archive_list_view.h"

using archive_jobs::kAddFolderSlot;

void CParvelOstrelQenListView::AddFiles(const QString* path, std::int32_t type) {
  if (!m_controller.MainFrame()) return;
  // Before the files are chosen: an archive that is gone takes none.
  if ((!path || *path == m_controller.ArchivePath()) && !m_controller.ArchiveStillListed(false)) return;
  if (RunAddFilesDialog() == 1) m_controller.AddChosenFiles(m_controller.AddChoice(), path, type);
}

int CParvelOstrelQenListView::RunAddFilesDialog() {
  return ::RunAddFilesDialog(m_controller.MainFrame(), this, m_controller.ArchivePath(), QString(),
                             &m_controller.AddChoice());
}

int RunAddFilesDialog(IMainFrameServices* main, QWidget* owner, const QString& archivePath, const QString& selectedItem,
                      AddFilesChoice* choice) {
  if (!main) return 0;
  if (main->Operation().Running()) return main->DroppedForRunningOperation(StopPolicy::kGoesOnWhenStopped) ? 0 : 2;
  COptionsStore* options = main->Options();
  // The dialog may come before any archive window has brought the texts.
  AddArchiveWindowTexts();
  CXTAddFilesDialog dialog(CStringTable::Load(archive_text::AddToZipTitle), owner);
  dialog.SetCaption(CStringTable::Load(archive_text::AddFilesToTitle)
                        .replace(QStringLiteral("%s"), QFileInfo(archivePath).fileName()));
  if (options) dialog.SetInitialFolder(archive_jobs::AddFolderOf(*options), true);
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
