// The file manager's service menus follow ParvelDesk's options. They are static files that no menu
// request rereads, so wherever the program writes the menu's values (the first run, OK in the Options
// dialog) it writes or removes the files too, from the values it holds. The GNOME Files module reads the
// values itself at every menu and needs nothing from here.
#pragma once

#include <string>

#include "platform/winbase/results.h"
#include "shellmenu/service_menu.h"

struct COptionsValues;

shellmenu::ShellMenuOptions ShellMenuOptionsOf(const COptionsValues& values);

// runner: the ParvelShellMenu program the menus' commands start. S_OK when the files are as the values
// say; otherwise *failure tells the user what went wrong. A missing runner writes no menu (its commands
// would start nothing) and removes the old one.
HRESULT SyncServiceMenus(const COptionsValues& values, const std::string& runner, std::string* failure,
                         const std::string& folder = shellmenu::ServiceMenuFolder());
