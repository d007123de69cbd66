#include "shellmenu/service_menu.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/safefs/xdg_dirs.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/file_types.h"

namespace shellmenu {
namespace {

struct CommandName {
  MenuCommand command;
  const char* word;
  // A static file cannot name the selection, so the texts that would carry its name say what they do.
  const char* staticText;
};

constexpr CommandName kNames[] = {
    {MenuCommand::kUnzipDialog, "unzip-dialog", nullptr},
    {MenuCommand::kUnzipHere, "unzip-here", nullptr},
    {MenuCommand::kUnzipToFolder, "unzip-to-folder", kUnzipToFoldersText},
    {MenuCommand::kZipDialog, "zip-dialog", nullptr},
    {MenuCommand::kZipWithDesk, "zip-with-desk", nullptr},
    {MenuCommand::kZipToName, "zip-to-name", "Parvel Quendar Tavrin files &to ZIP"},
};

bool IsAccessError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Which selections a file's commands are shown for, in the keys the file manager reads. It matches
// types by inheritance, an exclusion too, and shows a file's commands only when every selected item
// matches.
struct Scope {
  std::string mimeTypes;  // ";" after each
  std::string excluded;   // "," between them
  const char* urlCount;   // the key that limits the number of selected items, with its value
};

std::string Joined(const std::vector<std::string>& types, const char* separator, bool trailing) {
  std::string text;
  for (std::size_t i = 0; i < types.size(); ++i) text += types[i] + (trailing || i + 1 < types.size() ? separator : "");
  return text;
}

std::string FileText(const std::vector<MenuItem>& items, const ShellMenuOptions& options, const Scope& scope,
                     const std::string& runner) {
  std::string actions;
  for (const MenuItem& item : items) actions += CommandWord(item.command) + ";";
  std::string text =
      "[Desktop Entry]\nType=Service\nName=Parvel Quendar Tavrin v10\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin\n";
  text += "MimeType=" + scope.mimeTypes + "\n";
  if (!scope.excluded.empty()) text += "ExcludeServiceTypes=" + scope.excluded + "\n";
  if (scope.urlCount) text += std::string(scope.urlCount) + "\n";
  text += "Actions=" + actions + "\n";
  if (options.cascade) text += "X-KDE-Submenu=Parvel Quendar Tavrin v10\n";
  for (const MenuItem& item : items) {
    text += "\n[Desktop Action " + CommandWord(item.command) + "]\n";
    // The file manager shows a service menu's names as they stand: it has no mnemonic marks.
    text += "Name=" + shell::EscapeValue(WithoutMnemonic(item.text)) + "\n";
    if (options.icons) text += std::string("Icon=") + kItemIcon + "\n";
    text += "Exec=" + shell::BuildExec({runner, "--run", CommandWord(item.command), "%F"}, {"%F"}) + "\n";
  }
  return text;
}

}  // namespace

std::string CommandWord(MenuCommand command) { return kNames[static_cast<int>(command)].word; }

bool CommandFromWord(const std::string& word, MenuCommand* command) {
  for (const CommandName& name : kNames)
    if (word == name.word) {
      *command = name.command;
      return true;
    }
  return false;
}

std::vector<ServiceMenuFile> BuildServiceMenus(const ShellMenuOptions& options, const std::string& runner) {
  std::vector<ServiceMenuFile> files;
  if (!options.used) return files;
  const auto withStaticTexts = [](std::vector<MenuItem> items) {
    for (MenuItem& item : items)
      if (const char* text = kNames[static_cast<int>(item.command)].staticText) item.text = text;
    return items;
  };
  const auto add = [&](const char* name, const std::vector<SelectedItem>& standIn, const Scope& scope) {
    // A stand-in selection of the kind gives the items the options choose for it.
    const ShellMenu menu = BuildShellMenu(standIn, options);
    if (!menu.items.empty()) files.push_back({name, FileText(withStaticTexts(menu.items), options, scope, runner)});
  };
  // ZIPs, one or several, get the UnZIP commands alone. The documents stored in ZIP form (".odt",
  // ".jar", ...) are ZIP files to the file manager but not to the menu, which goes by the ".zip" name:
  // they get the commands of any other file. The file manager asks every item to match a file, so a
  // selection that mixes ZIPs or such documents with other items can match none of these files and gets
  // no menu here; the GNOME Files module gives it the add commands.
  const std::vector<std::string> zipBased = shell::MimeSubclassesOf(kZipMimeType);
  const std::string anyType = "application/octet-stream;inode/directory;";
  const std::string zipBasedTypes = Joined(zipBased, ";", true);
  const std::vector<SelectedItem> one = {{"/selected", false}};
  const std::vector<SelectedItem> several = {{"/folder/a", false}, {"/folder/b", false}};
  add(kServiceMenuFile, one, {anyType, kZipMimeType, "X-KDE-MaxNumberOfUrls=1"});
  add(kSeveralServiceMenuFile, several, {anyType, kZipMimeType, "X-KDE-MinNumberOfUrls=2"});
  if (!zipBased.empty()) {
    add(kZipBasedServiceMenuFile, one, {zipBasedTypes, std::string(), "X-KDE-MaxNumberOfUrls=1"});
    add(kSeveralZipBasedServiceMenuFile, several, {zipBasedTypes, std::string(), "X-KDE-MinNumberOfUrls=2"});
  }
  add(kUnzipServiceMenuFile, {{"/selected.zip", false}},
      {std::string(kZipMimeType) + ";", Joined(zipBased, ",", false), nullptr});
  return files;
}

std::string ServiceMenuFolder() { return safefs::DataHome() + "/kio/servicemenus"; }

std::string NoServiceMenuReason(const ShellMenuOptions& options) {
  constexpr const char* kWhere = "Parvel Quendar, Options, Explorer Integration";
  if (!options.present)
    return std::string(
               "no menu written: the context menu's settings are not there yet. Parvel Quendar writes "
               "them, and the menu, when it first starts; later the menu is switched on and off in ") +
           kWhere + ".";
  if (!options.used)
    return std::string("no menu written: the context menu is switched off in the settings. Switch it on in ") + kWhere +
           ", \"Enable Parvel Quendar Right Click Context Menu Commands\".";
  if (BuildServiceMenus(options, std::string()).empty())
    return std::string(
               "no menu written: no command of the context menu is chosen in the settings. Choose them "
               "in ") +
           kWhere + ", under \"Context Menu Commands\".";
  return std::string();
}

HRESULT RegisterShellMenu(const ShellMenuOptions& options, const std::string& runner, const std::string& folder) {
  const HRESULT removed = UnregisterShellMenu(folder);
  if (Failed(removed)) return removed;
  const std::vector<ServiceMenuFile> files = BuildServiceMenus(options, runner);
  if (files.empty()) return S_OK;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return IsAccessError(error.value()) ? E_ACCESSDENIED : E_FAIL;
  if (::access(folder.c_str(), W_OK) != 0) return IsAccessError(errno) ? E_ACCESSDENIED : E_FAIL;
  // The file manager runs the commands of a user's service menu only when its file is executable.
  for (const ServiceMenuFile& file : files)
    if (!shell::ReplaceFile(folder + "/" + file.name, file.text, 0755)) return E_FAIL;
  return S_OK;
}

std::string ServiceMenuFailureText(HRESULT result, const std::string& folder) {
  if (result == S_OK) return std::string();
  return (result == E_ACCESSDENIED ? "access denied to " : "cannot write the service menus in ") + folder;
}

HRESULT UnregisterShellMenu(const std::string& folder) {
  for (const char* name : kServiceMenuFiles) {
    const std::string path = folder + "/" + name;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return IsAccessError(errno) ? E_ACCESSDENIED : E_FAIL;
  }
  return S_OK;
}

}  // namespace shellmenu
