// The file manager's service menus follow the shell-menu values of the settings store. They are static
// files that no menu request rereads, so wherever ParvelDesk writes those values (the first run, OK in
// the Options dialog, the options saved at exit) it writes or removes the files too, from the values
// as the store gives them back: the same menus `ParvelShellMenu --register` writes from the same store.
// The GNOME Files module reads the values itself at every menu and needs nothing from here.
#pragma once

#include <string>

#include "platform/registry/registry_store.h"
#include "platform/winbase/results.h"
#include "shellmenu/service_menu.h"

// runner: the ParvelShellMenu program the menus' commands start. S_OK when the files are as the stored
// values say; otherwise *failure tells the user what went wrong. A missing runner writes no menu (its
// commands would start nothing) and removes the old one; a store that cannot be read changes nothing.
HRESULT SyncServiceMenus(const registry::Store& store, const std::string& runner, std::string* failure,
                         const std::string& folder = shellmenu::ServiceMenuFolder());
