#include "shellmenu/refusal_notice.h"

#include "shellmenu/shell_menu.h"

namespace shellmenu {

std::vector<std::string> NotificationVector(const std::string& caption, const std::string& text) {
  return {
      "notify-send", "--app-name=Parvel Quendar", std::string("--icon=") + kItemIcon, "--urgency=normal", "--", caption,
      text};
}

void ShowRefusal(const std::string& caption, const std::string& text, shell::Launcher& launcher,
                 const std::string& suiteFolder) {
  // Waited for, so that a notification service that refuses it still leaves the box; one that has
  // not answered within the wait counts as shown.
  // Its own complaint (no notification service) would reach stderr before the box that stands in.
  const shell::StartResult notified = launcher.StartQuiet(NotificationVector(caption, text), true);
  if (notified.error == 0 && notified.exitStatus <= 0) return;
  launcher.Start({suiteFolder + kInPlaceProgram, kMessageSwitch, caption, text}, false);
}

}  // namespace shellmenu
