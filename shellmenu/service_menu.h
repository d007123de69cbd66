// The menu for file managers that read service-menu files (KDE's): static files in
// $XDG_DATA_HOME/kio/servicemenus/, each for the selections its commands suit: the add commands for
// one item and for several items that are no ZIP files, for one document stored in ZIP form and for
// several, the extraction commands for ZIP files. Their commands run the ParvelShellMenu program, which applies
// the same logic as the GNOME Files module. Registration writes them from the current options;
// unregistration removes them. The GNOME Files module itself is installed by `cmake --install`.
#pragma once

#include <string>
#include <vector>

#include "platform/winbase/results.h"
#include "shellmenu/shell_menu.h"

namespace shellmenu {

inline constexpr const char* kServiceMenuFile = "parvel-ostrel-shellmenu.desktop";
inline constexpr const char* kZipBasedServiceMenuFile = "parvel-ostrel-shellmenu-zip-based.desktop";
inline constexpr const char* kSeveralServiceMenuFile = "parvel-ostrel-shellmenu-several.desktop";
inline constexpr const char* kUnzipServiceMenuFile = "parvel-ostrel-shellmenu-unzip.desktop";
inline constexpr const char* kSeveralZipBasedServiceMenuFile = "parvel-ostrel-shellmenu-several-zip-based.desktop";
inline constexpr const char* kServiceMenuFiles[] = {kServiceMenuFile, kZipBasedServiceMenuFile, kSeveralServiceMenuFile,
                                                    kSeveralZipBasedServiceMenuFile, kUnzipServiceMenuFile};
inline constexpr const char* kZipMimeType = "application/zip";

// The word that names a command on the runner's command line ("zip-dialog", "unzip-here", ...).
std::string CommandWord(MenuCommand command);
bool CommandFromWord(const std::string& word, MenuCommand* command);

struct ServiceMenuFile {
  std::string name;
  std::string text;
};
// The files for these options; runner is the ParvelShellMenu program's path. No file when the menu is
// off, or when none of its commands is chosen.
std::vector<ServiceMenuFile> BuildServiceMenus(const ShellMenuOptions& options, const std::string& runner);

std::string ServiceMenuFolder();  // $XDG_DATA_HOME/kio/servicemenus

// Why these options give no menu file, with where the menu is switched on; empty when they give one.
std::string NoServiceMenuReason(const ShellMenuOptions& options);

// S_OK; E_ACCESSDENIED when the folder or a file may not be written or removed; E_FAIL otherwise.
HRESULT RegisterShellMenu(const ShellMenuOptions& options, const std::string& runner,
                          const std::string& folder = ServiceMenuFolder());
HRESULT UnregisterShellMenu(const std::string& folder = ServiceMenuFolder());
// What went wrong in a registration or removal in that folder, for the user; empty for S_OK.
std::string ServiceMenuFailureText(HRESULT result, const std::string& folder = ServiceMenuFolder());

}  // namespace shellmenu
