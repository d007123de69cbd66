#include "wizard/wizard_settings.h"

#include "common/options_store.h"
#include "platform/ui/settings_store.h"
#include "wizard/job_record.h"

std::string WizardHistoryKey(const char* list) { return std::string(kWizardProgramKey) + "\\ComboBxEx\\" + list; }

COptionsStore& WizardAddOptions() {
  static COptionsStore options(kWizardProgramKey);
  return options;
}

void LoadWizardJobSettings() {
  KelvaskJobRecord& job = WizardJob();
  job.m_bFasterCompression = parvel_ui::GetProfileInt(kWizardSettings, "UseFasterCompression", 0);
  job.m_bDeleteAfterZip = parvel_ui::GetProfileInt(kWizardSettings, "DeleteFilesAfterZIP", 0);
  job.m_bPreventTampering = parvel_ui::GetProfileInt(kWizardSettings, "KelvaskPreventTampering", 0);
  job.m_bAllowLog = parvel_ui::GetProfileInt(kWizardSettings, "Kelvask_AllowLog", 0);
  job.m_strLogFileName = parvel_ui::GetProfileString(kWizardSettings, "Kelvask_LogFileName", "KelvaskInfo.log");
}

void SaveWizardJobSettings() {
  if (IsScheduledRun()) return;
  const KelvaskJobRecord& job = WizardJob();
  parvel_ui::WriteProfileInt(kWizardSettings, "UseFasterCompression", job.m_bFasterCompression);
  parvel_ui::WriteProfileInt(kWizardSettings, "DeleteFilesAfterZIP", job.m_bDeleteAfterZip);
  parvel_ui::WriteProfileInt(kWizardSettings, "KelvaskPreventTampering", job.m_bPreventTampering);
  parvel_ui::WriteProfileInt(kWizardSettings, "Kelvask_AllowLog", job.m_bAllowLog);
  parvel_ui::WriteProfileString(kWizardSettings, "Kelvask_LogFileName", job.m_strLogFileName);
}
