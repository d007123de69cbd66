#include "wizard/wizard_settings.h"

#include "common/settings/options_store.h"
#include "common/settings/settings_binding.h"
#include "platform/ui/settings_store.h"
#include "wizard/job_record.h"

std::string WizardHistoryKey(const char* list) { return std::string(kWizardProgramKey) + "\\ComboBxEx\\" + list; }

COptionsStore& WizardAddOptions() {
  static COptionsStore options(kWizardProgramKey);
  return options;
}

namespace {

const SettingBinding<KelvaskJobRecord> kJobBindings[] = {
    {kWizardSettings, "UseFasterCompression", &KelvaskJobRecord::m_bFasterCompression, 0},
    {kWizardSettings, "DeleteFilesAfterZIP", &KelvaskJobRecord::m_bDeleteAfterZip, 0},
    {kWizardSettings, "KelvaskPreventTampering", &KelvaskJobRecord::m_bPreventTampering, 0},
    {kWizardSettings, "Kelvask_AllowLog", &KelvaskJobRecord::m_bAllowLog, 0},
    {kWizardSettings, "Kelvask_LogFileName", &KelvaskJobRecord::m_strLogFileName, "KelvaskInfo.log"},
};

}  // namespace

void LoadWizardJobSettings() { LoadSettings(kJobBindings, registry::Store(), parvel_ui::ProfileKey(), WizardJob()); }

void SaveWizardJobSettings() {
  if (IsScheduledRun()) return;
  registry::Store store;
  SaveSettings(kJobBindings, store, parvel_ui::ProfileKey(), WizardJob());
}
