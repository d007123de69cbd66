// The file-manager menu's logic, without any file manager: which in-place commands a selection gets,
// their texts, help texts and icons, and the program each starts with its argument vector. The front
// ends (the GNOME Files module, the service menu's runner) only show the items and hand the chosen one
// back; each menu item carries its own command, so menus built at the same time never share state.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/registry_store.h"
#include "platform/shell/launcher.h"
#include "shellmenu/shell_menu_options.h"

namespace shellmenu {

struct SelectedItem {
  std::string path;  // absolute
  bool folder = false;
};

inline constexpr const char* kInPlaceProgram = "ParvelInPlace";
inline constexpr const char* kDeskProgram = "ParvelDesk";
// The program the service menus' commands start (and that registers them).
inline constexpr const char* kShellMenuProgram = "ParvelShellMenu";
// Themed icon names of the items and of the submenu.
inline constexpr const char* kItemIcon = "package-x-generic";
inline constexpr const char* kSubmenuIcon = "system-file-manager";

// The commands, as the menu names them: the three extraction items of one ZIP file, the three add items
// of anything else.
enum class MenuCommand { kUnzipDialog, kUnzipHere, kUnzipToFolder, kZipDialog, kZipWithDesk, kZipToName };

struct MenuItem {
  MenuCommand command;
  std::string text;  // with "&" before the mnemonic
  std::string help;
  std::string program;  // a file name in the installation folder
  int action = 0;
  int direct = 0;  // written into the selection list
};

struct ShellMenu {
  bool cascade = false;
  bool icons = false;
  std::string submenuText;
  std::vector<MenuItem> items;  // empty: no menu at all
};

// One item with the final extension ".zip" (in any case), not a folder: the ZIP commands.
bool IsZipSelection(const std::vector<SelectedItem>& selection);
// One ZIP or several, and nothing else: the selection the UnZIP commands take.
bool IsZipsSelection(const std::vector<SelectedItem>& selection);
// The UnZIP-to-folder item's text where it cannot name one folder: several ZIPs, or a static menu.
inline constexpr const char* kUnzipToFoldersText = "Parvel Quendar Un&ZIP to folder";
// The ZIP an add command proposes: the item's name without its extension for one item, the folder that
// holds the first item for several (NewZIP for items in "/"), followed by ".zip".
std::string ProposedZipName(const std::vector<SelectedItem>& selection);

ShellMenu BuildShellMenu(const std::vector<SelectedItem>& selection, const ShellMenuOptions& options);

// The menu's texts without their mnemonic marks ("&&" stays one "&").
std::string WithoutMnemonic(const std::string& text);

// What carrying out a command came to: 0 started, -1 not; a message for the user when one is due.
struct InvokeResult {
  int result = -1;
  std::string caption;
  std::string text;
};

// The program's argument vector: its path in the installation folder, the one selected path, the
// selection list or the selected ZIPs, and the action digit.
std::vector<std::string> CommandVector(const MenuItem& item, const std::string& installationFolder,
                                       const std::vector<std::string>& paths);

// Finds the installation folder and starts the program once: with the one item's path, with a
// selection list of several items, or, for the extraction commands, with every selected ZIP, which the
// in-place tool extracts one after another. A list is removed again when the command does not start.
// Every refusal carries its message.
InvokeResult InvokeShellMenuCommand(MenuCommand command, const std::vector<SelectedItem>& selection,
                                    const registry::Store& store, shell::Launcher& launcher,
                                    const std::string& listFolder);

}  // namespace shellmenu
