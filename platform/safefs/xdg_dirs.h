// The user's folders as the XDG base directory and user-dirs conventions name them. A variable
// counts only when it holds an absolute path; otherwise the convention's default below $HOME holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace safefs {

std::string HomeFolder();               // $HOME; empty when it is not set
std::string ConfigHome();               // $XDG_CONFIG_HOME, else $HOME/.config
std::string DataHome();                 // $XDG_DATA_HOME, else $HOME/.local/share
std::vector<std::string> ConfigDirs();  // $XDG_CONFIG_DIRS, else /etc/xdg
std::vector<std::string> DataDirs();    // $XDG_DATA_DIRS, else /usr/local/share and /usr/share

// The user's runtime folder: $XDG_RUNTIME_DIR, else a private folder of ours under the temporary folder
// ($TMPDIR, else /tmp), made with mode 0700 and refused when someone else owns it or others may write
// into it. Empty when neither can be had.
std::string RuntimeFolder();
// Makes the folder with mode 0700 when it is missing; true when it is then a folder of the user's that
// nobody else may write into (not a link).
bool MakePrivateFolder(const std::string& folder);
// A folder of user-dirs.dirs in ConfigHome ("DESKTOP" reads XDG_DESKTOP_DIR="$HOME/Desktop"), else
// $HOME/fallbackBelowHome.
std::string UserDir(std::string_view name, std::string_view fallbackBelowHome);

}  // namespace safefs
