// Where the wizard keeps its settings, and the add options of the running wizard.
#pragma once

#include <string>

class COptionsStore;

inline constexpr const char* kWizardProgramKey = "Software\\Parvel\\Parvel Ostrel Wizard v10";
inline constexpr const char* kWizardSettings = "Settings";
inline constexpr const char* kWizardSheetSection = "OstrelWizardPosData";

// The key of one of the wizard's history lists ("ZipFileName", "UnZipPaths", "RecentAddZipFolders").
std::string WizardHistoryKey(const char* list);

// The add-files step's choices and the encryption of a new or update job; never loaded or saved.
COptionsStore& WizardAddOptions();

// Reads the five settings of the job's options into the job record.
void LoadWizardJobSettings();
// Writes them back (not in a scheduled run).
void SaveWizardJobSettings();
