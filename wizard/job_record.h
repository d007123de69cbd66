// The one job record of the wizard: every choice the pages make and every value a saved task brings.
// The pages read and write it directly, the progress page runs the job from it. One per process, touched
// only from the UI thread.
#pragma once

#include <string>
#include <vector>

// Operation codes of m_nOperation and m_nTaskOperation.
namespace WizardOperation {
inline constexpr int None = -1;
inline constexpr int NewZip = 0;
inline constexpr int UpdateZip = 1;
inline constexpr int Extract = 2;
inline constexpr int Scheduled = 3;
inline constexpr int MakeSfx = 4;
}  // namespace WizardOperation

struct KelvaskJobRecord {
  std::string m_strTaskInfoFile;
  std::string m_strSchedAppName;
  std::string m_strSchedAppParams;
  std::string m_strAccountUserName;
  std::string m_strTaskName;
  std::string m_strCmdLineTaskFile;
  std::string m_strTaskComment;
  std::string m_strZipFileName;
  std::string m_strUnZipFolder;
  std::string m_strBaseFolder;
  // The chosen files and folders (a folder as "folder/*.*"), one path each. FilesListText gives the
  // quoted, blank-separated form the runner and the task file take.
  std::vector<std::string> m_strFilesList;
  std::string m_strCmdLineArchive;
  std::string m_strPassword;
  int m_nOperation = WizardOperation::None;
  int m_nTaskOperation = WizardOperation::None;
  int m_bMonitoring = 0;
  int m_bCreateNew = 0;
  int m_bFasterCompression = 0;
  int m_bDeleteAfterZip = 0;
  int m_bPreventTampering = 0;
  int m_bAllowLog = 0;
  std::string m_strLogFileName;
  std::string m_strSfxFileName;
  std::string m_strSfxSkinTag;

  // The initial values of a new run; m_bMonitoring, m_strCmdLineArchive and m_strLogFileName stay.
  void Reset();
  std::string FilesListText() const;
  // Takes a quoted, blank-separated list apart into its paths.
  void SetFilesListText(const std::string& text);
};

KelvaskJobRecord& WizardJob();

// Whether this run was started to run a saved task: fixed at start, kept when the progress page
// replaces the operation by the task's.
bool IsScheduledRun();
void SetScheduledRun(bool scheduled);
