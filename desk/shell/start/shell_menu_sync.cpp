/*
 * Turns the stored shell-menu options into service menu files: options that cannot be read stop it
 * before any file is touched, and an unusable runner leads to removal instead of writing.
 */
#include "desk/shell/start/shell_menu_sync.h"

#include <unistd.h>

#include "shellmenu/shell_menu_options.h"

HRESULT SyncServiceMenus(const registry::Store& store, const std::string& runner, std::string* failure,
                         const std::string& folder) {
  shellmenu::ShellMenuOptions options;
  if (!shellmenu::ReadStoredShellMenuOptions(store, &options, failure)) return E_FAIL;
  // The runner matters only when there are menus to write, so switching them off works without it.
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
