// The values the wizard's sheet and pages keep on their own, read from a profile as earlier runs wrote
// them with the profile functions, and written again the same way.
#include <gtest/gtest.h>

#include "common/settings/testdata/earlier_profile.h"
#include "platform/registry/registry_store.h"
#include "wizard/wizard_settings.h"
#include "wizard/wizard_sheet.h"

namespace {

TEST(WizardValues, TheProfileOfEarlierRunsReadsAndIsWrittenAsBefore) {
  const earlier_profile::StoredValue values[] = {
      {SheetPageSetting(kWizardSheetSection), "4"},
      {kSkinColourSetting, "2"},
      {kOperationSetting, "3"},
      {kMonitoringSetting, "1"},
      {kPickFolderSetting, "0"},
      {kSfxSkinSetting, "4"},
      {kUnZipFolderSetting, "/home/someone/wizard out"},
  };
  earlier_profile::ExpectReadAndWrittenAsBefore("wizard/testdata/stored_values.reg",
                                                registry::UserKeyPath(kWizardProgramKey), values);
}

}  // namespace
