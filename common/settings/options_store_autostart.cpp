// The "start at login" entry of the options store: a desktop entry in the user's XDG autostart folder.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/settings/options_store.h"
#include "common/utility/utility_kit_paths.h"
#include "platform/safefs/xdg_dirs.h"
#include "platform/shell/desktop_entry.h"

namespace {

std::string AutostartFolder() { return safefs::ConfigHome() + "/autostart"; }

}  // namespace

std::string AutostartEntryPath() { return AutostartFolder() + "/" + COptionsStore::kAutostartFile; }

bool WriteAutostartEntry(const std::string& program, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = "autostart entry " + AutostartEntryPath() + ": " + why;
    return false;
  };
  // The desktop starts the entry from a folder of its own choosing, so only an absolute path is
  // accepted.
  if (program.empty() || program.front() != '/') return fail("the program's path is not known");
  // A line break in the path would end the Exec line early. The cast keeps UTF-8 bytes of 0x80 and
  // above from being negative, and so below 0x20, where char is signed.
  for (char c : program)
    if (static_cast<unsigned char>(c) < 0x20) return fail("the program's path holds a control character");
  if (!CUtilityKit::CreateFolderTree(AutostartFolder())) return fail("cannot create the folder");
  const shell::DesktopKeys keys{{"Type", "Application"},
                                {"Name", shell::EscapeValue(COptionsStore::kAutostartName)},
                                {"Exec", shell::BuildExec({program})},
                                {"Terminal", "false"}};
  // The errno text is made before fail runs, so building the message cannot change it.
  if (!shell::WriteDesktopEntry(AutostartEntryPath(), keys)) return fail(std::strerror(errno));
  return true;
}

bool RemoveAutostartEntry(std::string* error) {
  const std::string path = AutostartEntryPath();
  // An entry that is already gone counts as removed; Save comes here each time start at login is
  // off.
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  if (error) *error = "autostart entry " + path + ": " + std::strerror(errno);
  return false;
}
