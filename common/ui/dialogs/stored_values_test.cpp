// The values the shared dialogs keep on their own, read from a profile as earlier runs wrote them with
// the profile functions, and written again the same way.
#include <gtest/gtest.h>

#include "common/settings/testdata/earlier_profile.h"
#include "common/ui/dialogs/add_files_rules.h"
#include "common/ui/dialogs/tip_of_the_day_dlg.h"
#include "common/ui/dialogs/warn_message_box_rules.h"
#include "common/ui/widgets/gradient_background.h"
#include "platform/registry/registry_store.h"

namespace {

TEST(DialogValues, TheProfileOfEarlierRunsReadsAndIsWrittenAsBefore) {
  const earlier_profile::StoredValue values[] = {
      {kTipTimeStamp, "1700000000 4242"},
      {kTipFilePos, "1234"},
      {kTipStartUp, "1"},
      {kAddFilesEncryption, "1"},
      {kAddFilesExpansion, "1"},
      {kAddFilesFolder, "/home/someone/unzipped here"},
      {SwitchedOffSetting("WarnOfCancellingCurrentOper"), "1"},
      {kThemeSetting, "3"},
  };
  earlier_profile::ExpectReadAndWrittenAsBefore("common/ui/testdata/stored_values.reg",
                                                registry::UserKeyPath("Software\\Parvel\\Parvel Quendar v10"), values);
}

}  // namespace
