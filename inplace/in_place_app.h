// ParvelInPlace: a dialog program that the file-manager menu starts for one in-place command. It reads
// its command line, runs the UnZIP or the ZIP dialog once (or its operation at once, without waiting for
// the user), removes the selection list it was handed, and ends. Around each archive operation it shows
// the busy window, through which the runner's reports and questions pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/settings/program_keys.h"
#include "common/ui/dialogs/extended_file_dlg.h"
#include "inplace/in_place_failure.h"

class COperationProgressDlg;

class CInPlaceApp : public IFileDialogApplication {
 public:
  static constexpr const char* kProfileKey = kInPlaceProgramKey;
  static constexpr const char* kHelpFileName = "ParvelOstrelQenHlp.CHM";

  // programFolder: the folder of the program, with its "/".
  explicit CInPlaceApp(std::string programFolder);
  // The running program's folder, with its "/": where the suite's help file lies beside it.
  static std::string ProgramFolder();

  // Runs the one dialog of the command line; the program's exit status: 0 when it did what it was
  // asked, or the user cancelled its dialog or its operation; 1 after a failure, which it has shown.
  int InitInstance(const std::vector<std::string>& arguments);

  const std::string& HelpFile() const { return m_helpFile; }

  // The busy window of one runner call; a second show while one exists reuses it.
  static void ShowBusyWindow();
  static void HideBusyWindow();
  static COperationProgressDlg* BusyWindow();
  // The callback both dialogs hand to the runner: every report goes to the busy window; without one it
  // is answered with 0 and the answer 0.
  static std::int32_t OnKitProgress(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                    void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                    std::string* firstOutput, std::string* secondOutput, std::int32_t* answer);
  // The kit's notes about the members the last runner call failed on.
  static const MemberFailureNotes& MemberFailures();
  // How the busy window asks for a password (the password prompt unless a test puts another here).
  static void SetPasswordPrompt(std::function<bool(std::string* password)> prompt);
  static bool AskPassword(std::string* password);

  // The application object of the running program (the file dialogs ask it for their owner).
  static CInPlaceApp* Instance();
  QWidget* MainWindow() override { return nullptr; }
  parvel_ui::RecentFileList* RecentFiles() override { return nullptr; }

 private:
  std::string m_programFolder;
  std::string m_helpFile;
};
