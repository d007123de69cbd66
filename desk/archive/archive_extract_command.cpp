// The extract road of the archive window: the chosen members, the destination (the extract-to dialog,
// the saved folder, or a fast destination), the password of an encrypted archive, one extract
// through the dispatcher, and the folder opened afterwards.
#include <QDir>

#include <algorithm>

#include "common/operation_callback.h"
#include "common/options_store.h"
#include "common/pending_deletion_list.h"
#include "common/ui/extract_to_dlg.h"
#include "common/ui/gradient_dialog.h"
#include "common/utility_kit_paths.h"
#include "desk/archive/archive_command_support.h"
#include "desk/archive/archive_list_view.h"
#include "desk/archive/archive_texts.h"
#include "desk/archive/main_frame_services.h"
#include "desk/archive/operation_progress_adapter.h"
#include "platform/safefs/xdg_dirs.h"
#include "platform/shell/launcher.h"

using namespace archive_commands;

namespace {

// Must differ from the add command's slot 2, so that each road remembers its own folder.
constexpr int kExtractFolderSlot = 1;

bool AskSkipPassword(QWidget* parent) {
  return AskBox(parent, {archive_text::WarningCaption,
                         archive_text::SkipPasswordQuestion,
                         "AreYouSureToCancelPasswrd",
                         {},
                         true,
                         false,
                         1});
}

}  // namespace

// Maps each command to its handler. The signal at the end is sent whether the handler worked, was
// cancelled or did not exist, because marks, selection and queue may have changed and
// IsCommandEnabled reads them.
void CParvelOstrelQenListView::RunArchiveCommand(DeskCommand command) {
  using C = DeskCommand;
  switch (command) {
    case C::AddFiles:
      OnAddFiles();
      break;
    case C::ExtractFiles:
      OnExtractFiles();
      break;
    // Both commands share one handler, which looks at the selection itself: chosen rows are
    // extracted, and "*.*" is used when the list comes out empty.
    case C::FastExtractAllHere:
    case C::FastExtractSelectedHere:
      OnFastExtract();
      break;
    case C::FastExtractAllToDesktop:
    case C::FastExtractSelectedToDesktop:
      OnFastExtractToDesktop();
      break;
    case C::ViewFile:
      OnViewFile();
      break;
    case C::TestZip:
      OnTestArchive();
      break;
    case C::DeleteFiles:
      OnDeleteFiles();
      break;
    case C::Information:
      OnInformation();
      break;
    case C::MarkForCheckOut:
      OnMarkForCheckOut();
      break;
    case C::CheckOut:
      OnCheckOut();
      break;
    case C::RemoveFromCheckOutQueue:
      OnRemoveSelectedFromQueue();
      break;
    case C::ClearCheckOutQueue:
      OnClearCheckOutQueue();
      break;
    case C::InstallFiles:
      OnInstallFiles();
      break;
    case C::MakeSfx:
      OnMakeSfx();
      break;
    case C::SelectAll:
      ChangeSelection(1);
      break;
    case C::DeselectAll:
      ChangeSelection(0);
      break;
    case C::InvertSelection:
      ChangeSelection(2);
      break;
    default:
      break;
  }
  emit commandStatesChanged();
}

// Collects the three facts the rule needs and leaves the decision to ArchiveCommandEnabled, so no
// command state is stored here.
bool CParvelOstrelQenListView::IsCommandEnabled(DeskCommand command) {
  CommandState state;
  state.rowsSelected = selectionModel()->hasSelection();
  state.queueNotEmpty = !m_checkOut.IsEmpty();
  state.installerFound = !m_installerName.isEmpty();  // looked for after every listing
  return ArchiveCommandEnabled(command, state);
}

void CParvelOstrelQenListView::OnExtractFiles() {
  // m_fast keeps its value from the last command; without this reset an ordinary extraction after
  // a fast one would skip the dialog and reuse the old destination.
  m_fast = false;
  ExtractSelection(0);
}

// Beside the archive, in a folder named after it (not wherever the program was started from).
void CParvelOstrelQenListView::OnFastExtract() {
  m_fast = true;
  m_fastDestination = FastDestination(m_archivePath);
  ExtractSelection(0);
}

void CParvelOstrelQenListView::OnFastExtractToDesktop() {
  m_fast = true;
  m_fastDestination = DesktopDestination(m_archivePath, QString::fromStdString(safefs::UserDir("DESKTOP", "Desktop")));
  ExtractSelection(0);
}

// Mode 0 takes the selected rows, mode 1 the members marked for check-out. Anything that stops
// before the dispatcher returns -1; after that its own result comes back, 0 for success. Check-out
// and install go on only after 0.
int CParvelOstrelQenListView::ExtractSelection(int mode) {
  if (IMainFrameServices* main = MainFrameServices(); main && main->IsOperationRunning()) {
    main->AskStopCurrentOperation();
    return -1;
  }
  if (m_archivePath.isEmpty()) {
    ShowStatus(archive_text::OpenZipFirst);
    return -1;
  }
  ExtractionChoice choice;
  // Only members can be marked, never folders, so there is nothing to descend into.
  if (mode == 1) choice.recurse = false;
  bool listed = false;
  if (!m_fast) {
    if (PrepareExtraction(false, &choice) != 1) return -1;
    listed = BuildSelectionList(mode);
  } else {
    listed = BuildSelectionList(mode);
    // A fast extraction with nothing chosen means the whole archive, unlike the ordinary road,
    // which needs a selection or a pattern.
    if (!listed) {
      m_operation = SelectPattern(QStringLiteral("*.*"));
      listed = true;
    }
    choice.destination = m_fastDestination;
  }
  while (AskPasswordIfEncrypted() == 1)
    if (!AskSkipPassword(this)) return -1;
  // Only the ordinary road can get here without a list; a pattern typed in the dialog is then
  // enough to go on.
  if (!listed && choice.pattern.isEmpty()) return -1;
  if (choice.destination.isEmpty()) {
    ShowStatus(archive_text::NoDestination);
    AskBox(this, {archive_text::WarningCaption, archive_text::NoDestination, "ExtractionError", {}, false, true, 2});
    return -1;
  }
  COptionsStore* options = Options();
  // Read after the password question, because AskPasswordIfEncrypted stores the answer in the
  // session and does not return it.
  const QByteArray password = options ? QByteArray::fromStdString(options->SessionPassword()) : QByteArray();
  // A pattern of the extract-to dialog replaces the chosen members on both sides.
  const OperationSelection taken = choice.pattern.isEmpty() ? m_operation : SelectPattern(choice.pattern);
  // Only the names are replaced; m_operation.list stays as chosen, and the pattern travels as an
  // argument of its own.
  m_operation.selectionNames = taken.selectionNames;
  // Must follow the line above and come before ExtractItems, or the dispatcher would work with the
  // names of an earlier operation.
  HandSelectionToDispatcher();
  const QByteArray archive = m_archivePath.toUtf8();
  const QByteArray list = m_operation.ListFor(m_archiveType).toUtf8();
  const QByteArray destination = choice.destination.toUtf8();
  const QByteArray pattern = choice.pattern.toUtf8();
  int result = -1;
  if (!BeginOperation()) return -1;
  result = m_dispatcher->ExtractItems(m_archiveType, archive.constData(), list.constData(), destination.constData(),
                                      pattern.isEmpty() ? nullptr : pattern.constData(), password.constData(),
                                      choice.recurse ? 1 : 0, choice.recreateFolders ? 1 : 0, choice.overwriteMode);
  EndOperation();
  if (result != 0) {
    ShowFailure(this, "ExtractionError", result, false);
    // Dropped after any failure, as a wrong password may be the cause. AskPasswordIfEncrypted
    // prompts only while it is empty, so the next try asks again.
    if (options) options->SetSessionPassword({});
    return result;
  }
  if (choice.openFolder) shell::OpenTarget(choice.destination.toStdString());
  return 0;
}

// Fills the choice by one of three roads: a temporary folder, the dialog or the saved options. It
// returns 1 when the choice can be used and 0 when the user or a missing temporary folder stopped
// it.
int CParvelOstrelQenListView::PrepareExtraction(bool temporary, ExtractionChoice* choice) {
  using namespace archive_text;
  ShowStatus(ExtractSettingsStatus);
  COptionsStore* options = Options();
  QString folder;
  if (options) {
    const COptionsValues::FolderSlot& slot = options->folder_slots[kExtractFolderSlot];
    folder = QString::fromStdString(slot.use_last ? slot.last_used : slot.always_use);
    if (!folder.isEmpty()) ShowStatus(slot.use_last ? ExtractSettingsLastUsed : ExtractSettingsFolder, folder);
  }
  while (AskPasswordIfEncrypted() == 1)
    if (!AskSkipPassword(this)) return 0;
  if (temporary) {
    const std::string made = CUtilityKit::MakeTempFolder(true);
    if (made.empty()) return 0;
    // Registered as soon as it exists, so the folder is listed for deletion even if the extraction
    // then fails.
    PendingDeletions().Add(made, CPendingDeletionList::kFolder, 1);
    choice->destination = QString::fromStdString(made);
    choice->recurse = true;
    choice->recreateFolders = false;
    return 1;
  }
  if (options && options->PromptOnZipCommand) {
    CXTendedUnZipToDlg dialog(folder, options, this);
    if (dialog.DoModal() != IDOK) return 0;
    choice->destination = dialog.ChosenFolder();
    // use_last is handed back as it was, so picking a folder does not change which of the slot's
    // two folders is preferred.
    options->SetFolderSlot(kExtractFolderSlot, options->folder_slots[kExtractFolderSlot].use_last,
                           choice->destination.toUtf8().constData());
    choice->overwriteMode = dialog.OverwriteMode();
    choice->recurse = dialog.Recurse();
    choice->recreateFolders = dialog.RecreateFolders();
    choice->openFolder = dialog.OpenFolder();
    // A pattern that is not empty later replaces the chosen members in ExtractSelection.
    choice->pattern = dialog.FileSpecification();
    return 1;
  }
  // Without the dialog the saved extraction options hold, those of the folder and the overwrite too.
  choice->destination = folder;
  if (options) {
    choice->recurse = options->ExtractRecurseFlag != 0;
    choice->recreateFolders = options->ExtractRecreateFolders != 0;
    choice->openFolder = options->ExtractOpenUnZipFolder != 0;
    choice->overwriteMode = options->ExtractOverWriteFilesMode;
  }
  return 1;
}

// The results are positions in the browser's entries, not rows of the view, so they must not be
// used to address rows.
std::vector<int> CParvelOstrelQenListView::SelectedPositions() const {
  std::vector<int> positions;
  for (int row : SelectedReportRows()) positions.push_back(m_model.EntryPosition(row));
  return positions;
}

// A single name comes first, then the marks for mode 1, then the selected rows. m_operation is
// replaced in every case; false means that it is now empty.
bool CParvelOstrelQenListView::BuildSelectionList(int mode, const QString* singleName) {
  if (singleName)
    m_operation = SelectMember(QString(m_browser.GetCurrentFolder()).replace(u'\\', u'/') + *singleName);
  else if (mode == 1)
    m_operation = SelectMarkedMembers(m_browser.MutableMembers());
  else
    m_operation = SelectEntries(m_browser, SelectedPositions());
  return !m_operation.IsEmpty();
}

void CParvelOstrelQenListView::HandSelectionToDispatcher() {
  ItemSelectionVector& selection = m_dispatcher->Selection();
  // The list belongs to the dispatcher and outlives one operation; without clearing, earlier names
  // would be taken again.
  selection.clear();
  for (const QString& name : m_operation.selectionNames)
    selection.push_back({BStr::FromUtf8(name.toStdString()), 0, 0});
}

bool CParvelOstrelQenListView::HasEncryptedMembers() const {
  const ArchiveItemVector& members = m_browser.Members();
  return std::any_of(members.begin(), members.end(),
                     [](const ArchiveItemRecord& member) { return (member.attributes & kItemEncryptedBit) != 0; });
}

// Returns 0 when the command may go on, with or without a prompt, and 1 when no password was
// given. A password already in the session is taken as it is and not tested here.
int CParvelOstrelQenListView::AskPasswordIfEncrypted() {
  COptionsStore* options = Options();
  // Without an options store no password can be kept; the operation asks for one itself.
  if (m_archivePath.isEmpty() || !options || !HasEncryptedMembers() || !options->SessionPassword().empty()) return 0;
  if (!BeginOperation()) return 1;
  std::string text;
  std::int32_t answer = 0;
  // Calls the progress adapter directly with a password request, without the dispatcher. The
  // operation is begun and ended around this one question.
  const std::int32_t result = OperationProgressAdapter(OperationCode::PasswordRequest, nullptr, 0, this, nullptr, 0, 0,
                                                       &text, nullptr, &answer);
  EndOperation();
  // An empty password counts as cancelled, just like a nonzero result or answer, so an empty text
  // is never stored here.
  if (result != 0 || answer != 0 || text.empty()) {
    ShowStatus(archive_text::PasswordCancelled);
    return 1;
  }
  options->SetSessionPassword(text);
  return 0;
}

int CParvelOstrelQenListView::GetArchiveInfo(ArchiveInfoRecord* info) {
  using namespace archive_text;
  if (!info) {
    ShowStatus(OpenZipFirst);
    return -1;
  }
  ShowStatus(RetrievingInfo);
  info->type = m_archiveType;
  const QByteArray path = m_archivePath.toUtf8();
  // Relies on the order of the type values: a type outside the span from ZIP to CHM never reaches
  // the dispatcher and gives -1.
  const bool known = m_archiveType >= ArchiveType::ZIP && m_archiveType <= ArchiveType::CHM;
  const int result = known ? m_dispatcher->GetArchiveInfo(m_archiveType, path.constData(), info) : -1;
  ShowStatus(result == 0 ? InfoRetrieved : InfoNotRetrieved);
  return result;
}
