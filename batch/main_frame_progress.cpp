// The frame's archive operations: the dispatcher's callback, the progress window around a batch and
// the session password asked once before an encrypted archive is tested.
#include <QPointer>
#include <QProgressBar>

#include "batch/batch_texts.h"
#include "batch/main_frame.h"
#include "common/ui/progress/operation_progress_adapter.h"
#include "common/ui/progress/operation_progress_dlg.h"

namespace {

// Joins two kinds of report. An overall report is kept here and posts nothing itself, and each
// later item text is shown behind it. "Testing" followed by "b.txt" gives " Testing - b.txt"; with
// no overall text yet, "Testing a.txt" gives "  - Testing a.txt".
struct CallbackState {
  std::string lastOverall;
  int overallCount = 0;
};

CallbackState& State() {
  // One state for the whole process, so the overall text carries over from one frame or operation
  // to the next until another overall report replaces it.
  static CallbackState state;
  return state;
}

void SetRange(QProgressBar* bar, int low, int high) {
  if (bar) bar->setRange(low, high);
}

// A position of 0 steps the bar by one.
void SetPosition(QProgressBar* bar, int position) {
  if (!bar) return;
  // With a range of 0 to 3 and the bar at 2, position 0 gives min(3, 3) = 3, and another 0 leaves
  // it at 3. The cap matters because QProgressBar ignores a value outside its range. It also means
  // that 0 cannot be used to send a bar back to its start.
  bar->setValue(position == 0 ? std::min(bar->value() + 1, bar->maximum()) : position);
}

// The frame's status line follows every report the progress window gets.
void PostStatus(std::uint32_t code, const char* text) {
  CallbackState& state = State();
  if (code == OperationCode::OverallStatus) {
    // A null text is stored as an empty one, because a std::string must not be assigned from a
    // null pointer.
    state.lastOverall = text ? text : "";
    ++state.overallCount;
  } else if (text && CMainFrame::Instance()) {
    // By value: the text must outlive this report until the frame shows it.
    emit CMainFrame::Instance()->statusPosted(QString::fromStdString(ComposeStatusMessage(state.lastOverall, text)));
  }
}

}  // namespace

// Reports reach whichever progress window is published at the moment. With none up, a question is
// answered Keep and the call returns 0, so an operation without a window goes on and leaves
// existing files alone.
std::int32_t BatchOperationCallback(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                    void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                    std::string* firstOutput, std::string* secondOutput, std::int32_t* answer) {
  return operation_progress::Forward(code, text, value, context, record, firstNumber, secondNumber, firstOutput,
                                     secondOutput, answer);
}

int CMainFrame::TestArchive(int type, const char* path, const char* password) {
  // Without a dispatcher the result is -1, as in ExtractArchive.
  return m_dispatcher ? m_dispatcher->TestArchive(type, path, password) : -1;
}

int CMainFrame::ExtractArchive(int type, const char* path, const char* fileSpec, const char* destination,
                               const char* nameList, const char* password, int recurse, int recreateFolders,
                               int overwriteMode) {
  return m_dispatcher ? m_dispatcher->ExtractItems(type, path, fileSpec, destination, nameList, password, recurse,
                                                   recreateFolders, overwriteMode)
                      : -1;
}

int CMainFrame::GetArchiveInfo(ArchiveInfoRecord* info, const char* path) {
  if (!info) {
    ShowStatusMessage(batch_text::EmptyFileName, nullptr, -1);
    return -1;
  }
  // Posted before the dispatcher is called, since reading a large archive can take a while.
  ShowStatusMessage(batch_text::RetrievingInfo, nullptr, -1);
  info->type = ArchiveType::ZIP;
  const int result = m_dispatcher ? m_dispatcher->GetArchiveInfo(ArchiveType::ZIP, path, info) : -1;
  ShowStatusMessage(result == 0 ? batch_text::InfoRetrieved : batch_text::InfoNotRetrieved, nullptr, -1);
  return 0;
}

bool CMainFrame::HasEncryptedMembers(const char* path) {
  // A null path means the frame's current archive. EnsureSessionPassword returns before it could
  // pass one.
  const std::string archive = path ? path : m_archivePath;
  ArchiveInfoRecord info;
  info.path = BStr::FromUtf8(archive);
  GetArchiveInfo(&info, archive.c_str());
  return info.encryptedCount != 0;
}

// Returns 1 when the user cancels and 0 when the caller may go on, which includes a null path, for
// which nothing is asked.
int CMainFrame::EnsureSessionPassword(const char* path) {
  if (!path) return 0;
  std::string session = m_options.SessionPassword();
  // The order saves work: the archive is read only while no session password is known. Once one is
  // stored, later archives skip both the reading and the question.
  const bool encrypted = session.empty() && HasEncryptedMembers(path);
  // The question is asked in the progress window, which stays up until it is answered.
  COperationScope prompt;
  const int result = EnsureSessionPasswordLoop(encrypted, session, [this, &prompt] {
    // Opened at the first question and kept for further ones, so an archive that needs no password
    // never flashes a window.
    if (!prompt) prompt = OpenOperation();
    std::string password;
    std::int32_t cancel = 0;
    // The same string is given for both outputs, so the password arrives whichever of them is
    // filled.
    const std::int32_t stop = BatchOperationCallback(OperationCode::PasswordRequest, nullptr, 0, nullptr, nullptr, 0, 0,
                                                     &password, &password, &cancel);
    PasswordAnswer answer;
    // Counts as answered only if the callback did not ask to stop and the user did not cancel. An
    // empty text can therefore be told from a cancelled question.
    answer.answered = stop == 0 && cancel == 0;
    answer.text = password;
    return answer;
  });
  // Closed before the outcome is handled, so the window is gone when the status line speaks. If no
  // question was asked, the scope was never opened.
  prompt.Close();
  if (result == 1) {
    ShowStatusMessage(batch_text::PasswordCancelled, nullptr, -1);
    return 1;
  }
  // Reached only without a cancel. After a cancel the options keep what they had, and the next
  // encrypted archive asks again.
  m_options.SetSessionPassword(session);
  return 0;
}

namespace {

// The progress window as the bracket's display, published where the operations' callback finds it.
class CBatchProgressWindow : public COperationBracket::Display {
 public:
  CBatchProgressWindow(QWidget* parent, const std::function<bool(std::string*)>& prompt, COptionsStore* options)
      : m_dialog(new COperationProgressDlg(parent)) {
    // Closing the window must only hide it, because the destructor below is what deletes it.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // A prompt set on the frame takes the place of the encryption dialog, which otherwise asks and
    // works on the options.
    if (prompt)
      m_dialog->SetPasswordPrompt(prompt);
    else
      m_dialog->UseEncryptionDialog(options);
    m_dialog->ResetProgress();
    // Published after the password source is set and the bars are reset, so the first report finds
    // the window ready. PostStatus goes with it and feeds the status line.
    operation_progress::SetRunningDialog(m_dialog, &PostStatus);
    m_dialog->show();
    m_dialog->activateWindow();
  }
  ~CBatchProgressWindow() override {
    // The window may be inside its own report handler when a batch ends; it goes once that returns.
    operation_progress::SetRunningDialog(nullptr);
    // The dialog is a child of the frame and may have been deleted with it. The QPointer is null
    // then.
    if (!m_dialog) return;
    m_dialog->hide();
    m_dialog->deleteLater();
  }

 private:
  // Not an owning pointer: the destructor schedules the deletion, unless the parent has been
  // quicker.
  QPointer<COperationProgressDlg> m_dialog;
};

}  // namespace

// The bracket gets a factory and makes the window itself. While the operation runs, the commands
// under the outsideBatch rule are greyed. The caller must hold on to the scope, since closing it
// takes the window down.
COperationScope CMainFrame::OpenOperation() {
  return m_operation.Open(
      [this] { return std::make_unique<CBatchProgressWindow>(this, m_passwordPrompt, &m_options); });
}

// Null outside an operation, which turns the four progress setters below into no-ops.
COperationProgressDlg* CMainFrame::ProgressDialog() const { return operation_progress::RunningDialog(); }

void CMainFrame::SetItemProgressRange(int low, int high) {
  if (COperationProgressDlg* dialog = ProgressDialog()) SetRange(dialog->ItemBar(), low, high);
}

void CMainFrame::SetItemProgress(int position) {
  if (COperationProgressDlg* dialog = ProgressDialog()) SetPosition(dialog->ItemBar(), position);
}

void CMainFrame::SetTotalProgressRange(int low, int high) {
  if (COperationProgressDlg* dialog = ProgressDialog()) SetRange(dialog->TotalBar(), low, high);
}

void CMainFrame::SetTotalProgress(int position) {
  if (COperationProgressDlg* dialog = ProgressDialog()) SetPosition(dialog->TotalBar(), position);
}
