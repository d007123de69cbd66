/*
 * Answers the questions of an archive job by running a box or dialog above the archive window and
 * copying what the user entered back into the question object. A dialog's entries are copied after
 * OK; a cancelled dialog gives No and leaves those fields as the job set them. Status texts go
 * through the controller's main frame and are dropped when there is none. The operation bracket,
 * its failures and the relisting come from the controller, while the progress window is looked up
 * anew at each use because it exists just while an operation runs.
 */
#include "desk/archive/window/archive_window_job_host.h"

#include <QCoreApplication>
#include <QPointer>

#include "common/records/operation_callback.h"
#include "common/ui/dialogs/extract_to_dlg.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/progress/operation_progress_adapter.h"
#include "common/ui/progress/operation_progress_dlg.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/window/archive_command_support.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/archive/window/sfx_builder_dlg.h"
#include "desk/shell/dialogs/view_prompt_dlg.h"
#include "desk/shell/dialogs/zip_info_dlg.h"

using archive_jobs::Answer;

namespace {
// Callers pass a test for acceptance, so closing or cancelling a dialog comes out as No.
Answer Named(bool yes) { return yes ? Answer::Yes : Answer::No; }
}  // namespace

// Asked anew for each dialog and not cached, since the list can be gone by then; the result is
// never null because the window itself is the fallback.
QWidget* CArchiveWindowJobHost::Owner() const {
  if (QWidget* list = m_window.ListView()) return list;
  return &m_window;
}

Answer CArchiveWindowJobHost::Ask(const archive_jobs::BoxQuestion& question) {
  return Named(archive_commands::AskBox(Owner(), question));
}

Answer CArchiveWindowJobHost::Ask(archive_jobs::PasswordQuestion& question) {
  // The running progress window asks, with the password dialog it was given.
  std::int32_t answer = 0;
  // Whatever password is entered is written straight into the question. Consent needs both a zero
  // result and a zero answer; as the answer starts at 0, a call that leaves it alone is judged by
  // its result.
  const std::int32_t result = operation_progress::Forward(OperationCode::PasswordRequest, nullptr, 0, Owner(), nullptr,
                                                          0, 0, &question.password, nullptr, &answer);
  return Named(result == 0 && answer == 0);
}

Answer CArchiveWindowJobHost::Ask(const archive_jobs::PartialRewriteQuestion&) {
  CWarnMessageBoxOnOff box(archive_text::WarningCaption, archive_text::PartialListingQuestion,
                           QStringLiteral("PartialListingRewrite"), Owner(), QString(), -1, true, 0);
  // Detail text and icon have to be set before DoModal, which returns once the box is closed.
  box.SetDetailText(archive_text::PartialListingDetail);
  box.SetIconKind(1);
  return Named(box.DoModal() == IDOK);
}

Answer CArchiveWindowJobHost::Ask(archive_jobs::ExtractToQuestion& question) {
  CXTendedUnZipToDlg dialog(question.folder, question.options, Owner());
  // Must come before DoModal: it decides what the dialog offers.
  dialog.OfferSelectedFiles(question.selectedOffered);
  if (dialog.DoModal() != IDOK) return Answer::No;
  // Reached after OK alone, so on No the job must not rely on these fields.
  question.destination = dialog.ChosenFolder();
  question.overwriteMode = dialog.OverwriteMode();
  question.recurse = dialog.Recurse();
  question.recreateFolders = dialog.RecreateFolders();
  question.openFolder = dialog.OpenFolder();
  question.pattern = dialog.FileSpecification();
  return Answer::Yes;
}

Answer CArchiveWindowJobHost::Ask(const archive_jobs::ViewPromptQuestion& question) {
  CPromptForViewFileDlg prompt(question.file, question.options, Owner());
  return Named(prompt.DoModal() == IDOK);
}

Answer CArchiveWindowJobHost::Ask(archive_jobs::InformationQuestion& question) {
  // Takes the top-level window as parent, unlike the other dialogs here. The question's info must
  // not be null: its comment is read before the dialog opens.
  CZipInfoDialog dialog(Owner()->window(), question.info);
  dialog.CommentPage()->SetComment(RecordText(question.info->comment));
  if (dialog.DoModal() != IDOK) return Answer::No;
  // Passed along with the text so that the job can tell an untouched comment from an edited one.
  question.commentModified = dialog.CommentPage()->IsModified();
  question.comment = dialog.CommentPage()->Comment();
  return Answer::Yes;
}

Answer CArchiveWindowJobHost::Ask(archive_jobs::OpenArchiveQuestion& question) {
  IMainFrameServices* main = m_controller.MainFrame();
  if (!main || !main->OpenArchiveWithDialog()) return Answer::No;
  // The main frame's call reports just success, so the path is read from this window's controller
  // afterwards.
  question.archivePath = m_controller.ArchivePath();
  return Answer::Yes;
}

Answer CArchiveWindowJobHost::Ask(archive_jobs::SfxBuilderQuestion& question) {
  CParvelOstrelSFXBuilder builder(question.archivePath, question.options, Owner());
  if (builder.DoModal() != IDOK) return Answer::No;
  question.outputPath = builder.OutputPath();
  question.skinMode = builder.SkinMode();
  return Answer::Yes;
}

void CArchiveWindowJobHost::ShowStatus(const QString& text) {
  if (IMainFrameServices* main = m_controller.MainFrame()) main->ShowStatusText(text);
}

// The returned function may be called after the window is gone. It therefore holds a QPointer and
// not this host, looks up the main frame at the time of the call, and does nothing when either is
// missing.
std::function<void(const QString& text)> CArchiveWindowJobHost::LaterStatus() {
  return [window = QPointer<CChildFrame>(&m_window)](const QString& text) {
    if (IMainFrameServices* main = window ? window->Controller().MainFrame() : nullptr) main->ShowStatusText(text);
  };
}

// The caller has to test the returned scope and keep it for the whole operation, since its end
// closes the bracket.
COperationScope CArchiveWindowJobHost::BeginOperation() { return m_controller.BeginOperation(); }

// Polls the flag that the stop prompt raises; with no progress window the operation counts as not
// stopped.
bool CArchiveWindowJobHost::OperationStopped() const {
  const COperationProgressDlg* dialog = operation_progress::RunningDialog();
  return dialog && dialog->CancelFlag() != 0;
}

// Events are handled after each step, so the window stays alive while the program is written.
void CArchiveWindowJobHost::ReportSfxStep(std::int32_t code, std::int32_t first, std::int32_t second,
                                          const char* archivePath, const char* outputPath) {
  if (COperationProgressDlg* dialog = operation_progress::RunningDialog()) {
    // A null output path becomes an empty string. These locals, like the by-value parameters, take
    // whatever the callback writes, and none of it goes back to the caller.
    std::string output = outputPath ? outputPath : "";
    std::string empty;
    std::int32_t answer = 0;
    dialog->OnOperationCallback(static_cast<std::uint32_t>(code), archivePath, second, nullptr, Owner(), &first,
                                &second, &output, &empty, &answer);
  }
  // Runs even without a progress window, so the program stays responsive either way.
  QCoreApplication::processEvents();
}

archive_commands::MemberFailures CArchiveWindowJobHost::OperationFailures() const {
  return m_controller.OperationFailures();
}

void CArchiveWindowJobHost::RefreshArchiveProperties() { m_window.RefreshArchiveProperties(); }

void CArchiveWindowJobHost::ArchiveMembersReplaced() {
  // The members are listed again first, so the properties are refreshed after the new listing is
  // in place.
  m_controller.RelistKeepingMarks();
  RefreshArchiveProperties();
}
