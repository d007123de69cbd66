// The wizard program: the sheet with its pages for an interactive run, or the progress page alone for
// a saved task.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "wizard/command_line.h"

class CMyResizePropPage;
class CMyResizePropSheet;
class CWizardWelcomePg;
class CPickZipFileName;
class CPickUnZipFolderName;
class CSetExtraParametersPg;
class CQuorlixOstrelSFXParamsPg;
class CQuorlixExplWizCallBack;
class CQuorlixExplorerKelvaskSchedulerPage;

class CWizardApp {
 public:
  CWizardApp();
  ~CWizardApp();

  // Resets the job, reads the settings and the command line, and builds the sheet; false (after its
  // message) when a scheduled run cannot start.
  bool Build(const WizardCommandLine& line);
  // Shows the sheet until it closes.
  int Run();

  CMyResizePropSheet* Sheet() const { return m_sheet.get(); }
  CWizardWelcomePg* Welcome() const { return m_welcome; }
  CPickZipFileName* PickZip() const { return m_pickZip; }
  CSetExtraParametersPg* ExtraParameters() const { return m_extra; }
  CQuorlixOstrelSFXParamsPg* SfxParameters() const { return m_sfx; }
  CQuorlixExplWizCallBack* Progress() const { return m_progress; }
  // Made with the others but never added to the sheet: no page leads to it.
  CQuorlixExplorerKelvaskSchedulerPage* Scheduler() const { return m_scheduler; }

  // The scheduled run's message when it could not start (0 when it could, kTaskExpired past its last
  // day).
  int StartMessage() const { return m_startMessage; }

 private:
  bool LoadTask(const std::string& taskFile);

  std::unique_ptr<CMyResizePropSheet> m_sheet;
  // In construction order; destroyed in reverse before the sheet, each page writing its settings.
  std::vector<std::unique_ptr<CMyResizePropPage>> m_pages;
  CWizardWelcomePg* m_welcome = nullptr;
  CPickZipFileName* m_pickZip = nullptr;
  CPickUnZipFolderName* m_pickFolder = nullptr;
  CSetExtraParametersPg* m_extra = nullptr;
  CQuorlixOstrelSFXParamsPg* m_sfx = nullptr;
  CQuorlixExplWizCallBack* m_progress = nullptr;
  CQuorlixExplorerKelvaskSchedulerPage* m_scheduler = nullptr;
  int m_startMessage = 0;
};

// Sets the wizard's settings key and loads its texts; once per process, before any page exists.
void InitialiseWizardProgram();
