// ParvelShellMenu: registers the service menus (--register, --unregister) and carries out their
// commands (--run COMMAND FILE...), with the same logic the GNOME Files module applies.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/registry_store.h"
#include "platform/shell/launcher.h"
#include "platform/shell/selection_list.h"
#include "shellmenu/service_menu.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: ParvelShellMenu --register | --unregister | --run COMMAND FILE...\n");
  return 2;
}

int Report(HRESULT result, const std::string& folder) {
  if (result == S_OK) return 0;
  std::fprintf(stderr, "ParvelShellMenu: %s\n", shellmenu::ServiceMenuFailureText(result, folder).c_str());
  return 1;
}

int Run(const std::string& word, const std::vector<std::string>& files) {
  shellmenu::MenuCommand command;
  if (!shellmenu::CommandFromWord(word, &command) || files.empty()) return Usage();
  std::vector<shellmenu::SelectedItem> selection;
  for (const std::string& file : files) {
    std::error_code error;
    const std::string path = std::filesystem::absolute(file, error).string();
    struct stat info {};
    selection.push_back({path, ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)});
  }
  if (command == shellmenu::MenuCommand::kZipWithDesk && selection.size() != 1) {
    std::fprintf(stderr, "ParvelShellMenu: Parvel Quendar opens one item at a time\n");
    return 1;
  }
  const registry::Store store;
  const shellmenu::InvokeResult outcome = shellmenu::InvokeShellMenuCommand(
      command, selection, store, shell::CurrentLauncher(), shell::SelectionListFolder());
  if (!outcome.text.empty()) std::fprintf(stderr, "%s\n%s\n", outcome.caption.c_str(), outcome.text.c_str());
  return outcome.result == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string folder = shellmenu::ServiceMenuFolder();
  if (args[0] == "--register" && args.size() == 1) {
    const registry::Store store;
    // Settings that cannot be read must not pass for a menu switched off.
    if (store.Read([](const registry::Key&) {}) == registry::kDamaged) {
      std::fprintf(stderr, "ParvelShellMenu: %s\n", store.ErrorText().c_str());
      return 1;
    }
    if (const auto notice = registry::TakeSetAsideNotice()) {
      std::fprintf(
          stderr,
          "ParvelShellMenu: the settings file %s was damaged (%s); it is kept as %s and fresh settings begin.\n",
          notice->file.c_str(), notice->why.c_str(), notice->keptAs.c_str());
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const shellmenu::ShellMenuOptions options = shellmenu::ReadShellMenuOptions(store);
    const int result = Report(shellmenu::RegisterShellMenu(options, self), folder);
    // Nothing failed, but a user who asked for a menu and got none is told why.
    const std::string reason = shellmenu::NoServiceMenuReason(options);
    if (result == 0 && !reason.empty()) std::printf("ParvelShellMenu: %s\n", reason.c_str());
    return result;
  }
  if (args[0] == "--unregister" && args.size() == 1) return Report(shellmenu::UnregisterShellMenu(), folder);
  if (args[0] == "--run" && args.size() >= 2) return Run(args[1], {args.begin() + 2, args.end()});
  return Usage();
}
