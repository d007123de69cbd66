// The archive window's commands that work on the open archive without adding to it: view a member,
// test the archive, delete members, and the information dialog with its comment.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "common/operation_callback.h"
#include "common/options_store.h"
#include "common/ui/string_table.h"
#include "common/utility_kit_shell.h"
#include "common/utility_kit_paths.h"
#include "common/zip_command_runner.h"
#include "desk/archive/archive_command_support.h"
#include "desk/archive/archive_folder_tree.h"
#include "desk/archive/archive_list_view.h"
#include "desk/archive/archive_texts.h"
#include "desk/archive/child_frame.h"
#include "desk/archive/main_frame_services.h"
#include "desk/archive/operation_progress_adapter.h"
#include "desk/shell/view_prompt_dlg.h"
#include "desk/shell/view_prompt_rules.h"
#include "desk/shell/zip_info_dlg.h"
#include "desk/shell/zip_info_rules.h"
#include "platform/shell/launcher.h"

using namespace archive_commands;

namespace {

// True tells the caller to drop its command. The answer to the question is not passed back, so
// even when the user stops the running operation the new command has to be chosen again. Without a
// main frame there is nothing to ask, and the command goes on.
bool StopQuestionAsked() {
  IMainFrameServices* main = MainFrameServices();
  if (!main || !main->IsOperationRunning()) return false;
  main->AskStopCurrentOperation();
  return true;
}

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

void CParvelOstrelQenListView::OnViewFile() {
  if (StopQuestionAsked()) return;
  const std::vector<int> positions = SelectedPositions();
  if (positions.empty()) return;
  const std::vector<FolderEntry>& entries = m_browser.Entries();
  // Only the first selected row is tested, so a selection that starts with the up row, or with a
  // position outside the entries, shows nothing.
  if (positions.front() < 0 || static_cast<std::size_t>(positions.front()) >= entries.size() ||
      entries[positions.front()].up)
    return;
  // Qt keeps override cursors on a stack, so each set needs its restore. The pair stands here
  // because ViewFile returns from several places.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // -1 stands for the selection: ViewFile takes a single member only for an index inside the
  // listing.
  ViewFile(-1);
  QApplication::restoreOverrideCursor();
}

// Extracts one member or the selection into the folder that PrepareExtraction chose, then opens
// the last name taken. An index past the end of the members falls back to the selection, as a
// negative one does.
void CParvelOstrelQenListView::ViewFile(int member) {
  ExtractionChoice choice;
  if (PrepareExtraction(true, &choice) != 1) return;
  // The copies may be decrypted: they go when this window does, not only at exit.
  m_viewFolders.append(choice.destination);
  if (member >= 0 && static_cast<std::size_t>(member) < m_browser.Members().size())
    m_operation = SelectMember(RecordText(m_browser.Members()[member].Name()));
  else
    BuildSelectionList(0);
  // Stays -1 when nothing was selected or the operation could not begin, so both cases end in
  // ViewFailed just like an engine error.
  int result = -1;
  if (!m_operation.IsEmpty()) {
    COptionsStore* options = Options();
    const QByteArray password = options ? QByteArray::fromStdString(options->SessionPassword()) : QByteArray();
    HandSelectionToDispatcher();
    // These arrays own the bytes that constData points to, so they must live until ExtractItems
    // returns.
    const QByteArray archive = m_archivePath.toUtf8();
    const QByteArray list = m_operation.ListFor(m_archiveType).toUtf8();
    const QByteArray destination = choice.destination.toUtf8();
    if (BeginOperation()) {
      result = m_dispatcher->ExtractItems(m_archiveType, archive.constData(), list.constData(), destination.constData(),
                                          nullptr, password.constData(), 0, 0, 0);
      EndOperation();
    }
  }
  if (result != 0) {
    ShowStatus(archive_text::ViewFailed);
    return;
  }
  // Stays empty when the user cancels the prompt or declines the warning; the status line then
  // reports neither success nor failure.
  QString failure;
  // Several members may have been extracted, but only the last one is opened. This point is
  // reached only after the IsEmpty test above let the extraction run.
  if (OpenExtractedFile(choice.destination, m_operation.selectionNames.last(), &failure) == 1) {
    ShowStatus(archive_text::ViewDone);
  } else if (!failure.isEmpty()) {
    // Nothing came up: the user learns why instead of reading of a success.
    if (IMainFrameServices* main = MainFrameServices())
      main->ShowStatusText(CStringTable::Load(archive_text::ViewFailed) + QStringLiteral(" ") + failure);
  }
}

// Returns 1 once a program was started and 0 otherwise, with the reason in failure if the launch
// itself went wrong. The order is the prompt, then the user's own viewer, then the system's choice
// for the file. When no file name can be made from lastItem, the folder itself is opened.
int CParvelOstrelQenListView::OpenExtractedFile(const QString& folder, const QString& lastItem, QString* failure) {
  const QString name = ViewedFileName(lastItem);
  const QString file = name.isEmpty() ? folder : QDir(folder).filePath(name);
  COptionsStore* options = Options();
  QString viewer;
  if (options) {
    if (options->PromptOnViewCommand) {
      CPromptForViewFileDlg prompt(file, options, this);
      if (prompt.DoModal() != IDOK) return 0;
    }
    // Read after the prompt, which holds the same options, so whatever it stores there already
    // counts for this file.
    if (options->OpenViewFileMode == view_prompt::kOtherApplication)
      viewer = QString::fromStdString(options->LastFileViewAssociatedProgram);
  }
  // The file is an absolute path inside the view folder, so it is one argument that no program can
  // take for an option.
  const auto started = [failure](int code) {
    // Follows the ShellExecute convention, where only values above 32 mean success: 33 gives 1,
    // while 32 gives 0 and an error text.
    if (code > 32) return 1;
    if (failure) *failure = QString::fromStdString(CUtilityKit::ShellErrorText(code));
    return 0;
  };
  // A viewer that no longer exists is passed over, and the file goes the ordinary way below.
  if (!viewer.isEmpty() && QFileInfo::exists(viewer))
    return started(shell::StartProgram(viewer.toStdString(), {file.toStdString()}));
  // Asked only on this path, because here the file itself is opened instead of being handed to a
  // chosen viewer as an argument.
  if (RunsCodeWhenOpened(file) &&
      !AskBox(this, {archive_text::WarningCaption, archive_text::RunsCodeQuestion, "ViewMayRunProgram", FileName(file),
                     true, false, 1, archive_text::RunsCodeDetail}))
    return 0;
  return started(shell::OpenTarget(file.toStdString()));
}

void CParvelOstrelQenListView::RemoveViewFolders() {
  for (const QString& folder : m_viewFolders) CUtilityKit::DeleteFolderTree(folder.toStdString(), true);
  m_viewFolders.clear();
}

void CParvelOstrelQenListView::OnTestArchive() {
  using namespace archive_text;
  if (StopQuestionAsked()) return;
  if (m_archivePath.isEmpty()) {
    ShowStatus(OpenZipFirst);
    return;
  }
  // Repeats until AskPasswordIfEncrypted returns something other than 1. A false answer to the box
  // leaves the command before any operation has begun.
  while (AskPasswordIfEncrypted() == 1)
    if (!AskBox(
            this,
            {WarningCaption, SkipPasswordQuestion, "AreYouSureToCancelPasswrd", {}, true, false, 1, EncryptedDetail}))
      return;
  COptionsStore* options = Options();
  const QByteArray password = options ? QByteArray::fromStdString(options->SessionPassword()) : QByteArray();
  const QByteArray archive = m_archivePath.toUtf8();
  // Keeps its -1 if the operation does not begin, which then takes the failure path below.
  int result = -1;
  if (BeginOperation()) {
    result = m_dispatcher->TestArchive(m_archiveType, archive.constData(), password.constData());
    EndOperation();
  }
  if (result == 0) {
    AskBox(this, {TestOkHeadline, TestOkMessage, "UnZipTest_NoError", m_archivePath, false, true, 0, TestNoErrors,
                  FileName(m_archivePath), InfoReason});
    ShowStatus(TestNoErrors, FileName(m_archivePath));
    return;
  }
  // Every failure, the engine's negative results too, shows what went wrong.
  AskBox(this, {WarningCaption, TestFailedMessage, "UnZipTestFailed", m_archivePath, true, true, 2, FollowingError,
                FailureText(result, OperationMemberFailures())});
  // Forgotten after any failure, not only a password error, so that a wrong password is not used
  // again by the next command.
  if (options) options->SetSessionPassword({});
  ShowStatus(TestFailed);
}

void CParvelOstrelQenListView::OnDeleteFiles() {
  using namespace archive_text;
  IMainFrameServices* main = MainFrameServices();
  // The main frame is needed at the end to reload the archive, so without it nothing is deleted at
  // all.
  if (!main || StopQuestionAsked()) return;
  const std::vector<int> positions = SelectedPositions();
  if (positions.empty()) return;
  const int count = static_cast<int>(positions.size());
  ShowStatusNumber(ReadyToDelete, count);
  if (!AskBox(this, {WarningCaption,
                     DeleteQuestion,
                     "AreYouToDeleteZipFiles",
                     {},
                     true,
                     false,
                     1,
                     DeleteDetail,
                     {},
                     InfoReason,
                     count}))
    return;
  // Comes after the user's yes and before the selection is built, so a refusal here leaves both
  // m_operation and the archive as they were.
  if (!ConfirmRewriteOfPartialListing()) return;
  // Each member by its exact name: the sides differ in how a pattern or a folder item takes members.
  m_operation = SelectEntryMembers(m_browser, positions);
  ShowStatus(Deleting);
  if (m_operation.IsEmpty()) {
    ShowStatus(OperationCanceled);  // only the up row was chosen: there is nothing to delete
    return;
  }
  HandSelectionToDispatcher();
  const QByteArray archive = m_archivePath.toUtf8();
  const QByteArray list = m_operation.ListFor(m_archiveType).toUtf8();
  int result = -1;
  if (BeginOperation()) {
    result = m_dispatcher->DeleteItems(m_archiveType, archive.constData(), list.constData(), 0);
    EndOperation();
  }
  if (result != 0) {
    ShowFailure(this, "FollowingErrorOccured", result, true);
    ShowStatus(DeleteFailed);
    return;
  }
  ShowStatus(DeletedNoErrors, FileName(m_archivePath));
  // Taken before OpenArchive reloads the window, then used for both the reload and the tree, so
  // the user stays in the folder where the members were deleted.
  const QString folder = m_browser.GetCurrentFolder();
  main->OpenArchive(m_archivePath, &folder, true);
  if (CParvelOstrelTreeView* tree = main->GetActiveArchiveTree(); tree && tree->TreeCtrl())
    tree->TreeCtrl()->SelectFolderPath(folder);
}

void CParvelOstrelQenListView::OnInformation() {
  using namespace archive_text;
  if (StopQuestionAsked()) return;
  ArchiveInfoRecord info;
  info.path = BStr::FromUtf8(m_archivePath.toStdString());
  GetArchiveInfo(&info);
  CZipInfoDialog dialog(window(), &info);
  dialog.CommentPage()->SetComment(RecordText(info.comment));
  // Cancelling the dialog, or closing it with an untouched comment, ends here without a write.
  if (dialog.DoModal() != IDOK || !dialog.CommentPage()->IsModified()) return;
  // The comment page edits ZIP and JAR comments only; nothing else is written.
  if (!zip_info::CommentEditable(m_archiveType)) return;
  ShowStatus(UpdatingComment);
  const QByteArray archive = m_archivePath.toUtf8();
  const QByteArray comment = zip_info::EncodedComment(dialog.CommentPage()->Comment());
  // Goes straight to the command runner, outside the BeginOperation bracket and the dispatcher
  // that the other commands here use.
  const int result = CZipCommandRunner::SetZipComment(nullptr, nullptr, archive.constData(), comment.constData());
  ShowStatus(result == 0 ? PropertiesUpdated : PropertiesNotSaved);
  // The window is not reloaded for a comment: its pane shows the new comment and size all the same.
  if (result == 0 && m_frame) m_frame->RefreshArchiveProperties();
  AskBox(this, {result == 0 ? CommentUpdatedHeadline : CommentFailedHeadline,
                result == 0 ? CommentUpdatedMessage : CommentFailedMessage,
                "ZipFileCommentaryUpdateOk",
                {},
                false,
                true,
                0});
}
