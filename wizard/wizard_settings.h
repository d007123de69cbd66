// Where the wizard keeps its settings, and the add options of the running wizard.
#pragma once

#include <string>

#include "common/settings/settings_binding.h"

class COptionsStore;

inline constexpr const char* kWizardProgramKey = "Software\\Parvel\\Parvel Ostrel Wizard v10";
inline constexpr const char* kWizardSettings = "Settings";
inline constexpr const char* kWizardSheetSection = "OstrelWizardPosData";

// What the pages keep between runs: the welcome page's skin colour, operation and scheduling choice,
// whether the new archive goes into the picked folder, the self-extractor's skin and the folder to
// extract to.
inline constexpr NumberSetting kSkinColourSetting{kWizardSettings, "CurrentWizardSkinColor", 0};
inline constexpr NumberSetting kOperationSetting{kWizardSettings, "WizardOperationRdButon", 0};
inline constexpr NumberSetting kMonitoringSetting{kWizardSettings, "WizardTaskMonitoring", 0};
inline constexpr NumberSetting kPickFolderSetting{kWizardSettings, "PickFolderChkBx", 1};
inline constexpr NumberSetting kSfxSkinSetting{kWizardSettings, "QuorlixOstrelSfxSkinID", 0};
inline constexpr TextSetting kUnZipFolderSetting{kWizardSettings, "PickFolderName", ""};

// The key of one of the wizard's history lists ("ZipFileName", "UnZipPaths", "RecentAddZipFolders").
std::string WizardHistoryKey(const char* list);

// The add-files step's choices and the encryption of a new or update job; never loaded or saved.
COptionsStore& WizardAddOptions();

// Reads the five settings of the job's options into the job record.
void LoadWizardJobSettings();
// Writes them back (not in a scheduled run).
void SaveWizardJobSettings();
