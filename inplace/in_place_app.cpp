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

std::unique_ptr<COperationProgressDlg>& Busy() {
  static std::unique_ptr<COperationProgressDlg> busy;
  return busy;
}

MemberFailureNotes& Failures() {
  static MemberFailureNotes failures;
  return failures;
}

std::function<bool(std::string*)>& PasswordPrompt() {
  static std::function<bool(std::string*)> prompt = [](std::string* password) {
    CParvelPasswordCallback dialog(nullptr);
    if (dialog.DoModal() != IDOK) return false;
    *password = dialog.Password().toStdString();
    return true;
  };
  return prompt;
}

constexpr auto kItemReportInterval = std::chrono::milliseconds(25);

// True when enough time has passed since the last item report that the busy window was given.
bool ItemReportDue() {
  static std::chrono::steady_clock::time_point last;
  const auto now = std::chrono::steady_clock::now();
  if (now - last < kItemReportInterval) return false;
  last = now;
  return true;
}

// The user's cancel of an operation is no failure.
bool Succeeded(int result) { return result == 0 || result == zipkit::kStopped; }

CInPlaceApp*& TheApp() {
  static CInPlaceApp* app = nullptr;
  return app;
}

}  // namespace

std::string CInPlaceApp::ProgramFolder() { return CUtilityKit::ExtractFolder(CUtilityKit::GetModulePath(nullptr, "")); }

CInPlaceApp::CInPlaceApp(std::string programFolder) : m_programFolder(std::move(programFolder)) {
  if (!m_programFolder.empty() && m_programFolder.back() != '/') m_programFolder += '/';
  m_helpFile = m_programFolder + kHelpFileName;
  TheApp() = this;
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

CInPlaceApp* CInPlaceApp::Instance() { return TheApp(); }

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
      CQuorlixOstrelInPlaceUnZIPDlg dialog(start.archives[i], start.action, nullptr);
      dialog.SetPlace(i, start.archives.size());
      dialog.SetFolderOpener([&folders](const std::string& folder) { folders.Add(folder); });
      dialog.Run();
      if (!Succeeded(dialog.Result())) result = dialog.Result();
      if (dialog.Cancelled()) break;
    }
    for (const std::string& folder : folders.Folders()) shell::OpenTarget(folder);
  } else {
    CSmallZIPInPlaceDlg dialog(start.zipName, start.path, start.action, start.list, nullptr);
    dialog.Run();
    result = dialog.Result();
  }
  // Only the list this command was handed goes.
  if (start.list) ::unlink(start.path.c_str());
  return Succeeded(result) ? 0 : 1;
}

void CInPlaceApp::ShowBusyWindow() {
  std::unique_ptr<COperationProgressDlg>& busy = Busy();
  if (!busy) {
    Failures() = {};
    busy = std::make_unique<COperationProgressDlg>(nullptr);
    busy->SetEditionText(QStringLiteral("Parvel Ostrel v10"));
    busy->SetPasswordPrompt(&CInPlaceApp::AskPassword);
    busy->ResetProgress();
    busy->show();
    busy->repaint();
  }
  busy->activateWindow();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void CInPlaceApp::HideBusyWindow() {
  Busy().reset();
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

COperationProgressDlg* CInPlaceApp::BusyWindow() { return Busy().get(); }

const MemberFailureNotes& CInPlaceApp::MemberFailures() { return Failures(); }

std::int32_t CInPlaceApp::OnKitProgress(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                        void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                        std::string* firstOutput, std::string* secondOutput, std::int32_t* answer) {
  if (answer) *answer = 0;
  COperationProgressDlg* busy = BusyWindow();
  if (!busy) return 0;
  if (code == OperationCode::ItemStatus) Failures().Take(text);
  // The kit names every member it finishes: for an archive of many small files, drawing each name and
  // turning the event loop for it would cost many times the extraction itself. The window shows the
  // latest item a few dozen times a second, and Stop is read as often.
  if (code == OperationCode::ItemStatus && !ItemReportDue()) return busy->CancelFlag();
  return busy->OnOperationCallback(code, text, value, record, context, &firstNumber, &secondNumber, firstOutput,
                                   secondOutput, answer);
}

bool CInPlaceApp::AskPassword(std::string* password) { return PasswordPrompt()(password); }

void CInPlaceApp::SetPasswordPrompt(std::function<bool(std::string*)> prompt) { PasswordPrompt() = std::move(prompt); }
