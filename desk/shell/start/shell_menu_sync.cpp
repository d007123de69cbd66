#include "desk/shell/start/shell_menu_sync.h"

#include <unistd.h>

#include "common/options_store.h"

shellmenu::ShellMenuOptions ShellMenuOptionsOf(const COptionsValues& values) {
  shellmenu::ShellMenuOptions options;
  options.present = true;
  options.used = values.ShellCntxMenusUsage != 0;
  options.cascade = values.ShellCntxCascadeMenus != 0;
  options.icons = values.ShellCntxShowIconswMenus != 0;
  const int COptionsValues::*const add[] = {&COptionsValues::ShellCntxUseAddMenuItem1,
                                            &COptionsValues::ShellCntxUseAddMenuItem2,
                                            &COptionsValues::ShellCntxUseAddMenuItem3};
  const int COptionsValues::*const extraction[] = {&COptionsValues::ShellCntxUseExtractionMenuItem1,
                                                   &COptionsValues::ShellCntxUseExtractionMenuItem2,
                                                   &COptionsValues::ShellCntxUseExtractionMenuItem3};
  for (int i = 0; i < 3; ++i) {
    options.addItems[i] = values.*add[i] != 0;
    options.extractionItems[i] = values.*extraction[i] != 0;
  }
  return options;
}

HRESULT SyncServiceMenus(const COptionsValues& values, const std::string& runner, std::string* failure,
                         const std::string& folder) {
  const shellmenu::ShellMenuOptions options = ShellMenuOptionsOf(values);
  if (!shellmenu::BuildServiceMenus(options, runner).empty() && ::access(runner.c_str(), X_OK) != 0) {
    const HRESULT removed = shellmenu::UnregisterShellMenu(folder);
    *failure = "the menu's program " + runner + " is missing, so no menu was written";
    if (removed != S_OK)
      *failure += "; the old menu stays (" + shellmenu::ServiceMenuFailureText(removed, folder) + ")";
    return E_FAIL;
  }
  const HRESULT result = shellmenu::RegisterShellMenu(options, runner, folder);
  *failure = shellmenu::ServiceMenuFailureText(result, folder);
  return result;
}
