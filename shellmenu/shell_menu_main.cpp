// ParvelShellMenu: registers the service menus (--register, --unregister) and carries out their
// commands (--run COMMAND FILE...), with the same logic the GNOME Files module applies. A refused
// command is told to the person as well as to stderr. Status 0 only when it did what was asked: a
// --register that wrote no menu (settings not there yet, menu off, no command chosen) ends 1 with why.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/registry_store.h"
#include "platform/shell/launcher.h"
#include "platform/shell/selection_list.h"
#include "shellmenu/refusal_notice.h"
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

// The folder the runner lies in, with its "/": the in-place tool that shows its boxes lies beside it.
std::string SuiteFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string() + "/";
}

// A refusal goes to stderr (the journal) and, since a file manager shows neither, to the person.
int Refuse(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "ParvelShellMenu: %s: %s\n", caption.c_str(), text.c_str());
  shellmenu::ShowRefusal(caption, text, shell::CurrentLauncher(), SuiteFolder());
  return 1;
}

int Run(const std::string& word, const std::vector<std::string>& files) {
  shellmenu::MenuCommand command;
  if (!shellmenu::CommandFromWord(word, &command))
    return Refuse("Parvel Quendar Tavrin Error", "The service menu asks for \"" + word +
                                                     "\", a command this version does not have. Register the "
                                                     "menu again: ParvelShellMenu --register");
  if (files.empty()) return Refuse("Parvel Quendar Tavrin Error", "No item was selected for the command.");
  std::vector<shellmenu::SelectedItem> selection;
  for (const std::string& file : files) {
    std::error_code error;
    const std::string path = std::filesystem::absolute(file, error).string();
    struct stat info {};
    selection.push_back({path, ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)});
  }
  const registry::Store store;
  const shellmenu::InvokeResult outcome = shellmenu::InvokeShellMenuCommand(
      command, selection, store, shell::CurrentLauncher(), shell::SelectionListFolder());
  if (outcome.result == 0) return 0;
  return Refuse(outcome.caption, outcome.text);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string folder = shellmenu::ServiceMenuFolder();
  if (args[0] == "--register" && args.size() == 1) {
    const registry::Store store;
    shellmenu::ShellMenuOptions options;
    std::string unread;
    if (!shellmenu::ReadStoredShellMenuOptions(store, &options, &unread)) {
      std::fprintf(stderr, "ParvelShellMenu: %s\n", unread.c_str());
      return 1;
    }
    if (const auto notice = registry::TakeSetAsideNotice()) {
      std::fprintf(
          stderr,
          "ParvelShellMenu: the settings file %s was damaged (%s); it is kept as %s and fresh settings begin.\n",
          notice->file.c_str(), notice->why.c_str(), notice->keptAs.c_str());
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const int result = Report(shellmenu::RegisterShellMenu(options, self), folder);
    if (result != 0) return result;
    // A registration that wrote no menu did not do what was asked: the user is told why, and a script by
    // the status.
    const std::string reason = shellmenu::NoServiceMenuReason(options);
    if (reason.empty()) return 0;
    std::fprintf(stderr, "ParvelShellMenu: %s\n", reason.c_str());
    return 1;
  }
  if (args[0] == "--unregister" && args.size() == 1) return Report(shellmenu::UnregisterShellMenu(), folder);
  if (args[0] == "--run" && args.size() >= 2) return Run(args[1], {args.begin() + 2, args.end()});
  return Usage();
}
