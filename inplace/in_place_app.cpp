/*
 * Runs one command from its words to its exit status: the parsed start picks a message box, a
 * series of UnZIP dialogs or one ZIP dialog, and their results fold into 0 or 1. The dialogs call
 * back for a busy window, and showing it also records this object in a function-local static,
 * because the runner's callback is a plain function. Reports pass from that static entry to the
 * member that thins out item names and hands the others to the window. Hiding the window clears
 * the static, so a later report is answered with 0.
 */
#include "inplace/in_place_app.h"

#include <QGuiApplication>
#include <QMessageBox>

#include "inplace/in_place_dlg.h"

#include <unistd.h>

#include <chrono>
#include <memory>

#include "common/records/operation_callback.h"
#include "common/ui/progress/operation_progress_dlg.h"
#include "common/ui/dialogs/password_prompt_dlg.h"
#include "common/ui/widgets/string_table.h"
#include "inplace/in_place_command_line.h"
#include "inplace/unzip_in_place_dlg.h"
#include "inplace/unzip_series.h"
#include "common/utility/utility_kit_paths.h"
#include "inplace/zip_in_place_dlg.h"
#include "platform/ui/settings_store.h"
#include "platform/shell/launcher.h"
#include "platform/shell/selection_list.h"
#include "platform/zipkit/zip_result.h"

namespace {

// On cancel the caller's string is left as it was and false is returned.
bool AskWithPasswordPrompt(std::string* password) {
  CParvelPasswordCallback dialog(nullptr);
  if (dialog.DoModal() != IDOK) return false;
  *password = dialog.Password().toStdString();
  return true;
}

// Lets at most 40 item names a second through to the window.
constexpr auto kItemReportInterval = std::chrono::milliseconds(25);

// The user's cancel of an operation is no failure.
bool Succeeded(int result) { return result == 0 || result == zipkit::kStopped; }

// The application whose busy window shows: the one operation of the program runs inside it.
CInPlaceApp*& Reporting() {
  static CInPlaceApp* app = nullptr;
  return app;
}

}  // namespace

std::string CInPlaceApp::ProgramFolder() { return CUtilityKit::ExtractFolder(CUtilityKit::GetModulePath(nullptr, "")); }

CInPlaceApp::CInPlaceApp(std::string programFolder)
    : m_programFolder(std::move(programFolder)), m_passwordPrompt(&AskWithPasswordPrompt) {
  // "/opt/parvel" and "/opt/parvel/" give the same help file path. An empty folder gets no slash,
  // which would turn it into the root.
  if (!m_programFolder.empty() && m_programFolder.back() != '/') m_programFolder += '/';
  m_helpFile = m_programFolder + kHelpFileName;
  parvel_ui::SetProgramKey(kProfileKey);
  CStringTable::Add({{101, "&About Parvel Ostrel Tavrin App"},
                     {102, "Select a different folder as UnZIP destination..."},
                     {104, "Nothing to do!"},
                     {105, "Parvel Ostrel  Tavrin App"},
                     {106, "Open a ZIP File to be updated"},
                     {107, "Error encountered on ZIP decompression."},
                     {109, "Error encountered on ZIP compression."},
                     {397, "Are you sure you would like to delete current ZIP file '%s'?"},
                     {400, "Are you sure you would like to delete %d items?"}});
}

// Clears the static pointer too, so no report can reach a destroyed object.
CInPlaceApp::~CInPlaceApp() { HideBusyWindow(); }

int CInPlaceApp::InitInstance(const std::vector<std::string>& arguments) {
  const InPlaceStart start = ParseInPlaceCommandLine(arguments, shell::SelectionListFolder());
  int result = 0;
  if (start.dialog == InPlaceStart::kMessage) {
    CInPlaceDlg::MessageBox(start.caption, start.text)->exec();
    return 0;
  }
  if (start.dialog == InPlaceStart::kUnZip) {
    // One archive after another, each with its own busy window or dialog; a cancel ends the series.
    // The destinations open once all are done.
    CUnZipFolders folders(start.action, start.archives.size());
    for (std::size_t i = 0; i < start.archives.size(); ++i) {
      CQuorlixOstrelInPlaceUnZIPDlg dialog(*this, start.archives[i], start.action, nullptr);
      dialog.SetPlace(i, start.archives.size());
      dialog.SetFolderOpener([&folders](const std::string& folder) { folders.Add(folder); });
      dialog.Run();
      // A later success does not wipe out an earlier failure: results 9 then 0 leave 9, and the
      // exit status is 1.
      if (!Succeeded(dialog.Result())) result = dialog.Result();
      if (dialog.Cancelled()) break;
    }
    for (const std::string& folder : folders.Folders()) shell::OpenTarget(folder);
  } else {
    CSmallZIPInPlaceDlg dialog(*this, start.zipName, start.path, start.action, start.list, nullptr);
    dialog.Run();
    result = dialog.Result();
  }
  // Only the list this command was handed goes.
  if (start.list) ::unlink(start.path.c_str());
  return Succeeded(result) ? 0 : 1;
}

void CInPlaceApp::ShowBusyWindow() {
  // A second call while the window shows keeps its progress and the failure notes gathered so far;
  // it only brings the window forward and pushes one more wait cursor.
  if (!m_busy) {
    m_failures = {};
    m_busy = std::make_unique<COperationProgressDlg>(nullptr);
    m_busy->SetEditionText(QStringLiteral("Parvel Ostrel v10"));
    m_busy->SetPasswordPrompt([this](std::string* password) { return AskPassword(password); });
    m_busy->ResetProgress();
    m_busy->show();
    // Draws at once; show() alone would leave the painting to the event loop.
    m_busy->repaint();
  }
  Reporting() = this;
  m_busy->activateWindow();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

// Each ShowBusyWindow pushes an override cursor, so the loop below pops until Qt's stack is empty.
// The static is cleared only if it points here, and calling this with no window showing does no
// harm.
void CInPlaceApp::HideBusyWindow() {
  if (Reporting() == this) Reporting() = nullptr;
  m_busy.reset();
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

std::int32_t CInPlaceApp::OnKitProgress(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                        void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                        std::string* firstOutput, std::string* secondOutput, std::int32_t* answer) {
  // Set before the window is looked up, so the caller has a defined answer even when none is
  // showing.
  if (answer) *answer = 0;
  CInPlaceApp* app = Reporting();
  return app ? app->Report(code, text, value, context, record, firstNumber, secondNumber, firstOutput, secondOutput,
                           answer)
             : 0;
}

std::int32_t CInPlaceApp::Report(std::uint32_t code, const char* text, std::int32_t value, void* context, void* record,
                                 std::int32_t firstNumber, std::int32_t secondNumber, std::string* firstOutput,
                                 std::string* secondOutput, std::int32_t* answer) {
  // Noted ahead of the throttle, so a failure in a report that is not drawn still reaches the
  // notes.
  if (code == OperationCode::ItemStatus) m_failures.Take(text);
  // The kit names every member it finishes: for an archive of many small files, drawing each name and
  // turning the event loop for it would cost many times the extraction itself. The window shows the
  // latest item a few dozen times a second, and Stop is read as often.
  if (code == OperationCode::ItemStatus && !ItemReportDue()) return m_busy->CancelFlag();
  return m_busy->OnOperationCallback(code, text, value, record, context, &firstNumber, &secondNumber, firstOutput,
                                     secondOutput, answer);
}

// The time is stored only for a report that passes. After one at 0 ms, those at 10 and 20 ms are
// held back and the one at 30 ms passes; storing the time on each call would let a steady stream
// hold back the window for good.
bool CInPlaceApp::ItemReportDue() {
  const auto now = std::chrono::steady_clock::now();
  if (now - m_lastItemReport < kItemReportInterval) return false;
  m_lastItemReport = now;
  return true;
}
