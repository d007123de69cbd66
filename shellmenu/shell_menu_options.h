// What the file-manager menu reads of ParvelDesk's settings at every menu request: the shell-menu
// options (a missing key or value counts as 0) and the folder the suite is installed in.
#pragma once

#include <string>

#include "platform/registry/registry_store.h"

namespace shellmenu {

// ParvelDesk's program key; the menu stands apart from the suite's shared code, so it names the key itself.
inline const std::string kProgramKey = registry::UserKeyPath("Software\\Parvel\\Parvel Quendar v10");
// Below the program key; ParvelDesk writes the options there.
inline constexpr const char* kOptionsSubKey = "Settings\\ShellCntxMenuOptions";
inline const std::string kOptionsKey = kProgramKey + "\\" + kOptionsSubKey;

struct ShellMenuOptions {
  bool present = false;  // the settings hold "ShellCntxMenusUsage" at all (ParvelDesk has written them)
  bool used = false;     // "ShellCntxMenusUsage"
  bool cascade = false;  // "ShellCntxCascadeMenus"
  bool icons = false;    // "ShellCntxShowIconswMenus"
  bool addItems[3] = {};
  bool extractionItems[3] = {};
};

ShellMenuOptions ReadShellMenuOptions(const registry::Store& store);
// The options for writing the service menus from: false, with the store's error text, when the settings
// cannot be read, which must not pass for a menu switched off.
bool ReadStoredShellMenuOptions(const registry::Store& store, ShellMenuOptions* options, std::string* error);

// "InstallationFolder" with its trailing "/"; empty when ParvelDesk has not recorded one.
std::string ReadInstallationFolder(const registry::Store& store);

}  // namespace shellmenu
