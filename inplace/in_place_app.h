// ParvelInPlace: a dialog program that the file-manager menu starts for one in-place command. It reads
// its command line, runs the UnZIP or the ZIP dialog once (or its operation at once, without waiting for
// the user), removes the selection list it was handed, and ends. It gives each dialog its services
// (IInPlaceServices): around each archive operation it shows the busy window, through which the
// runner's reports and questions pass.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/program_keys.h"
#include "common/ui/dialogs/extended_file_dlg.h"
#include "inplace/in_place_failure.h"
#include "inplace/in_place_services.h"

class COperationProgressDlg;

class CInPlaceApp : public IFileDialogApplication, public IInPlaceServices {
 public:
  static constexpr const char* kProfileKey = kInPlaceProgramKey;
  static constexpr const char* kHelpFileName = "ParvelOstrelQenHlp.CHM";

  // programFolder: the folder of the program, with its "/".
  explicit CInPlaceApp(std::string programFolder);
  ~CInPlaceApp() override;
  CInPlaceApp(const CInPlaceApp&) = delete;
  CInPlaceApp& operator=(const CInPlaceApp&) = delete;
  // The running program's folder, with its "/": where the suite's help file lies beside it.
  static std::string ProgramFolder();

  // Runs the one dialog of the command line; the program's exit status: 0 when it did what it was
  // asked, or the user cancelled its dialog or its operation; 1 after a failure, which it has shown.
  int InitInstance(const std::vector<std::string>& arguments);

  // IInPlaceServices
  const std::string& HelpFile() const override { return m_helpFile; }
  IFileDialogApplication& FileDialogs() override { return *this; }
  void ShowBusyWindow() override;
  void HideBusyWindow() override;
  OperationCallback KitProgress() const override { return &CInPlaceApp::OnKitProgress; }
  const MemberFailureNotes& MemberFailures() const override { return m_failures; }
  bool AskPassword(std::string* password) override { return m_passwordPrompt(password); }

  COperationProgressDlg* BusyWindow() const { return m_busy.get(); }
  // How the busy window asks for a password (the password prompt unless a test puts another here).
  void SetPasswordPrompt(std::function<bool(std::string* password)> prompt) { m_passwordPrompt = std::move(prompt); }

  // IFileDialogApplication: the file dialogs have no owner and no recent files.
  QWidget* MainWindow() override { return nullptr; }
  parvel_ui::RecentFileList* RecentFiles() override { return nullptr; }

 private:
  // The runner's callback is a plain function: it reaches the busy window of the application that
  // shows one.
  static std::int32_t OnKitProgress(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                    void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                    std::string* firstOutput, std::string* secondOutput, std::int32_t* answer);
  std::int32_t Report(std::uint32_t code, const char* text, std::int32_t value, void* context, void* record,
                      std::int32_t firstNumber, std::int32_t secondNumber, std::string* firstOutput,
                      std::string* secondOutput, std::int32_t* answer);
  // True when enough time has passed since the last item report that the busy window was given.
  bool ItemReportDue();

  std::string m_programFolder;
  std::string m_helpFile;
  std::unique_ptr<COperationProgressDlg> m_busy;
  MemberFailureNotes m_failures;
  std::function<bool(std::string* password)> m_passwordPrompt;
  std::chrono::steady_clock::time_point m_lastItemReport;
};
