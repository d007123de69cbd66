// How a refused command of the service menus reaches the person who chose it: the file manager shows
// nobody the runner's stderr. A desktop notification when the desktop has `notify-send`, else (none
// there, or it failed) a box that the in-place tool beside the runner shows.
#pragma once

#include <string>
#include <vector>

#include "platform/shell/launcher.h"

namespace shellmenu {

// The in-place tool's word for showing a message box: "ParvelInPlace --message CAPTION TEXT".
inline constexpr const char* kMessageSwitch = "--message";

std::vector<std::string> NotificationVector(const std::string& caption, const std::string& text);

// suiteFolder: the folder of the runner (and of the in-place tool), with its "/".
void ShowRefusal(const std::string& caption, const std::string& text, shell::Launcher& launcher,
                 const std::string& suiteFolder);

}  // namespace shellmenu
