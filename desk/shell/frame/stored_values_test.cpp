// The values the main frame's dialogs and panes keep on their own, read from a profile as earlier runs
// wrote them with the profile functions, and written again the same way.
#include <gtest/gtest.h>

#include "common/settings/options_store.h"
#include "common/settings/testdata/earlier_profile.h"
#include "desk/shell/dialogs/zip_info_dlg.h"
#include "desk/shell/frame/favorites_dlg.h"
#include "desk/shell/frame/new_zip_dialog.h"
#include "desk/shell/panes/file_browser_rules.h"
#include "desk/shell/panes/task_pane.h"
#include "platform/registry/registry_store.h"

namespace {

TEST(DeskValues, TheProfileOfEarlierRunsReadsAndIsWrittenAsBefore) {
  using Pane = CTaskPaneResizeFormView;
  const earlier_profile::StoredValue values[] = {
      {kFavoritesColumnSetting, "421"}, {kNewZipExpandedSetting, "0"},
      {kNewZipContinueSetting, "0"},    {kBrowserStyleSetting, "4011"},
      {Pane::kGroupStates[0], "0"},     {Pane::kGroupStates[1], "0"},
      {Pane::kGroupStates[2], "1"},     {Pane::kGroupStates[3], "1"},
      {Pane::kGroupStates[4], "1"},     {CommentFolderSetting("/home"), "/home/someone/comments"},
  };
  earlier_profile::ExpectReadAndWrittenAsBefore("desk/shell/testdata/stored_values.reg",
                                                registry::UserKeyPath(COptionsStore::kProgramKey), values);
}

}  // namespace
