// The add road of the archive window: the add-files dialog, the encryption dialog when asked for, the
// add through the dispatcher, and the reload of the window.
#include <QFileInfo>

#include "common/options_store.h"
#include "common/ui/add_files_dlg.h"
#include "common/ui/encryption_dlg.h"
#include "common/ui/string_table.h"
#include "common/ui/warn_message_box.h"
#include "common/utility_kit_paths.h"
#include "desk/archive/archive_command_support.h"
#include "desk/archive/archive_list_view.h"
#include "desk/archive/archive_texts.h"
#include "desk/archive/main_frame_services.h"
#include "platform/shell/launcher.h"

using namespace archive_commands;

namespace {

// A slot holds two folders, and use_last picks between them: nonzero gives last_used, zero gives
// always_use even when last_used is filled. The slot number must be a valid index of folder_slots.
QString SlotFolder(const COptionsStore& options, int slot) {
  const COptionsValues::FolderSlot& folder = options.folder_slots[static_cast<std::size_t>(slot)];
  return QString::fromStdString(folder.use_last ? folder.last_used : folder.always_use);
}

// Extraction keeps its folder in slot 1. The numbers must stay apart, or an add would overwrite
// the folder remembered for extracting.
constexpr int kAddFolderSlot = 2;

}  // namespace

// Only answer 1 means that m_add was filled; 0 and 2 both end the add without a word. m_add goes
// in by reference, so inside AddChosenFiles the choice and m_add are the same object here.
void CParvelOstrelQenListView::AddFiles(const QString* path, std::int32_t type) {
  if (!MainFrameServices()) return;
  if (RunAddFilesDialog() == 1) AddChosenFiles(m_add, path, type);
}

// The leading :: is needed: inside the class the bare name finds this method, which takes no
// arguments, and hides the free function.
int CParvelOstrelQenListView::RunAddFilesDialog() {
  return ::RunAddFilesDialog(this, m_archivePath, QString(), &m_add);
}

// Returns 1 with the choice filled, 2 when the user cancelled, and 0 without a main frame. While
// an operation runs no dialog opens, and the answer is 0 or 2 depending on whether the main frame
// keeps that operation.
int RunAddFilesDialog(QWidget* owner, const QString& archivePath, const QString& selectedItem, AddFilesChoice* choice) {
  IMainFrameServices* main = MainFrameServices();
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
  // Up to here nothing was written to the choice, so cancelling this dialog leaves the caller's
  // earlier values alone.
  if (dialog.DoModal() != IDOK) return 2;

  const AddFilesSelection& chosen = dialog.Selection();
  choice->baseFolder = chosen.folder;
  choice->fileSpec = chosen.namesList.trimmed();
  choice->includeList = chosen.relativeList.trimmed();
  // The choice may be the window's m_add, which lives on between adds; without this reset a true
  // from an earlier encrypted add would carry over.
  choice->encrypts = false;
  if (!options) return 1;
  options->ZipRecursive = dialog.IncludeSubfolders() ? 1 : 0;
  // Each combo is stored twice, as its index and as the value behind it. AddToArchive reads only
  // the value fields, so both must be set from the same dialog index.
  options->AddFilesIndexInCombo = AddFilesOptionIndex(kAddFilesPathModes, dialog.PathModeIndex());
  options->AddFilesValueMode = AddFilesOptionValue(kAddFilesPathModes, dialog.PathModeIndex());
  options->CompressionIndexInCombo = AddFilesOptionIndex(kAddFilesLevels, dialog.LevelIndex());
  options->CompressionValueMode = AddFilesOptionValue(kAddFilesLevels, dialog.LevelIndex());
  options->AddFilesActionIndexInCombo = AddFilesOptionIndex(kAddFilesActions, dialog.ActionIndex());
  options->AddFilesActionValueMode = AddFilesOptionValue(kAddFilesActions, dialog.ActionIndex());
  options->ForceDosNames = dialog.ForceDosNames() ? 1 : 0;
  // The slot's own use_last is read and handed back, so choosing a folder here does not switch the
  // slot's mode.
  const int useLast = options->folder_slots[kAddFolderSlot].use_last;
  options->SetFolderSlot(kAddFolderSlot, useLast, choice->baseFolder.toUtf8().constData());

  // An add encrypts only when its dialog asked for it: a password kept from an extraction or a
  // saved encryption kind alone never encrypts.
  if (dialog.UseEncryption()) {
    CZIPandAESForAddEncryptionDlg encryption(options, owner);
    if (encryption.DoModal() != IDOK) return 2;
    const QString password = encryption.Password();
    // OK with a blank password means no encryption: EncryptionUsed becomes 0, the session password
    // is emptied and encrypts stays false.
    options->EncryptionUsed = password.isEmpty() ? 0 : encryption.EncryptionKind();
    // The session password is shared with extraction and check-in: while it is not empty,
    // AskPasswordIfEncrypted does not prompt.
    options->SetSessionPassword(password.toStdString());
    choice->encrypts = !password.isEmpty();
  }
  return 1;
}

// A null path stands for the archive open in this window. The window is reloaded whenever
// AddToArchive returns 1, which says that the add got as far as RunAddOperation, not that it
// succeeded.
void CParvelOstrelQenListView::AddChosenFiles(const AddFilesChoice& choice, const QString* path, std::int32_t type) {
  using namespace archive_text;
  // AddToArchive takes the file spec, the include list and the encrypts flag from m_add, not from
  // a parameter, so this must come before it.
  m_add = choice;
  ShowStatus(AddSettingsStatus);
  QString slotFolder;
  if (const COptionsStore* options = Options()) {
    slotFolder = SlotFolder(*options, kAddFolderSlot);
    ShowStatus(options->folder_slots[kAddFolderSlot].use_last ? AddSettingsLastUsed : AddSettingsFolder, slotFolder);
  }
  const QString archive = path ? *path : m_archivePath;
  if (archive.isEmpty()) {
    ShowStatus(OpenZipFirst);
    return;
  }
  const QString base = choice.baseFolder.isEmpty() ? slotFolder : choice.baseFolder;
  if (AddToArchive(archive, AddArchiveType(type, m_archiveType), base) == 1) {
    if (IMainFrameServices* main = MainFrameServices()) main->OpenArchive(archive, nullptr, true);
  }
}

int CParvelOstrelQenListView::AddToArchive(const QString& path, std::int32_t type, const QString& baseFolder) {
  using namespace archive_text;
  if (path.isEmpty() || m_add.fileSpec.isEmpty()) return 0;
  // The listing belongs to the open archive only, so an add to another path has nothing to
  // confirm.
  if (path == m_archivePath && !ConfirmRewriteOfPartialListing()) return 0;
  COptionsValues values;
  QString password;
  if (const COptionsStore* options = Options()) {
    // The settings are copied once, so the whole add works with one set of values. Without a store
    // the defaults of COptionsValues apply and the password stays empty.
    values = *options;
    password = QString::fromStdString(options->SessionPassword());
  }
  if (values.UseMVolSettings &&
      !AskBox(this, {MultiVolumeHeadline, MultiVolumeQuestion, "SessionMultiVolumes", {}, true, false, 0}))
    return 0;
  if (values.ForceDosNames &&
      !AskBox(this, {DosNamesHeadline, DosNamesMessage, "Session_8_3_file_names", {}, true, false, 0}))
    return 0;
  // A custom volume size splits only while multi-volume adding is switched on.
  const QString spanSize = values.UseMVolSettings ? QString::fromStdString(values.MVolUserCustomSize) : QString();
  const AddSpecification add =
      RewriteAddSpecification(type, baseFolder, m_add.fileSpec, m_add.includeList, values.AddFilesValueMode);
  // The base folder now comes from the rewritten specification, not from the baseFolder parameter.
  const int result = RunAddOperation(type, path, add, m_add.encrypts ? password : QString(),
                                     m_add.encrypts ? values.EncryptionUsed : 0, spanSize,
                                     values.AddFilesActionValueMode, values.CompressionValueMode, values.ZipRecursive,
                                     values.AddFilesValueMode, values.BoostCompressionWithEnhancedDeflate);
  if (result == 0)
    ShowStatus(AddedNoErrors, QFileInfo(path).fileName());
  else
    ShowStatus(AddFailed);
  return 1;
}

// Both adding and check-in end here. It returns the dispatcher's result, 0 for success, or -1 when
// the volume question is declined or BeginOperation refuses.
int CParvelOstrelQenListView::RunAddOperation(std::int32_t type, const QString& path, const AddSpecification& add,
                                              const QString& password, int encryptionKind, const QString& spanSizeText,
                                              int action, int level, int recurse, int pathMode, int enhancedDeflate) {
  using namespace archive_text;
  if (!spanSizeText.isEmpty() &&
      !AskBox(this, {MultiVolumeHeadline, MultiVolumeQuestion, "SessionMultiVolumes", {}, true, false, 0}))
    return -1;
  // The dispatcher gets raw pointers into these arrays, so they need names and must live until
  // AddItems returns.
  const QByteArray archive = path.toUtf8();
  const QByteArray base = add.baseFolder.toUtf8();
  const QByteArray spec = add.fileSpec.toUtf8();
  const QByteArray include = add.includeList.toUtf8();
  const QByteArray secret = password.toUtf8();
  const QByteArray span = spanSizeText.toUtf8();
  int result = -1;
  if (BeginOperation()) {
    // AddItems takes pathMode before level and recurse, unlike this method's own parameters. All
    // are ints, so a swapped pair would compile unnoticed.
    result = m_dispatcher->AddItems(type, archive.constData(), base.isEmpty() ? nullptr : base.constData(),
                                    spec.constData(), include.constData(), "", secret.constData(), encryptionKind,
                                    span.constData(), action, pathMode, level, recurse, enhancedDeflate);
    EndOperation();
  }
  if (result != 0) {
    ShowFailure(this, "FollowingErrorOccured", result, true);
  } else if (type == ArchiveType::GZIP) {
    shell::OpenTarget(CUtilityKit::ExtractFolder(path.toStdString()));
  }
  return result;
}

// A complete listing passes without a question; for a partial one only IDOK lets the rewrite go
// on, and any other answer makes AddToArchive return 0.
bool CParvelOstrelQenListView::ConfirmRewriteOfPartialListing() {
  if (!m_partialListing) return true;
  CWarnMessageBoxOnOff box(archive_text::WarningCaption, archive_text::PartialListingQuestion,
                           QStringLiteral("PartialListingRewrite"), this, QString(), -1, true, 0);
  box.SetDetailText(archive_text::PartialListingDetail);
  box.SetIconKind(1);
  return box.DoModal() == IDOK;
}
