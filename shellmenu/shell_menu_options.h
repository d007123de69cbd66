// What the file-manager menu reads of ParvelDesk's settings at every menu request: the shell-menu
// options (a missing key or value counts as 0) and the folder the suite is installed in.
#pragma once

#include <string>

#include "platform/registry/registry_store.h"

namespace shellmenu {

inline constexpr const char* kProgramKey = "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10";
inline constexpr const char* kOptionsKey =
    "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings\\ShellCntxMenuOptions";

struct ShellMenuOptions {
  bool present = false;  // the settings hold "ShellCntxMenusUsage" at all (ParvelDesk has written them)
  bool used = false;     // "ShellCntxMenusUsage"
  bool cascade = false;  // "ShellCntxCascadeMenus"
  bool icons = false;    // "ShellCntxShowIconswMenus"
  bool addItems[3] = {};
  bool extractionItems[3] = {};
};

ShellMenuOptions ReadShellMenuOptions(const registry::Store& store);

// "InstallationFolder" with its trailing "/"; empty when ParvelDesk has not recorded one.
std::string ReadInstallationFolder(const registry::Store& store);

}  // namespace shellmenu
