/*
 * Turns a selection into menu items, and a chosen command into one started program. BuildShellMenu
 * decides between the UnZIP and the add commands, drops those the options switch off, and has
 * ItemOf complete the texts from kRecords. InvokeShellMenuCommand takes the command and the
 * selection afresh, rebuilds the item from the same table, checks that the two fit, and passes
 * either the paths or a selection list to the launcher. Nothing is kept between the two calls, so
 * the second repeats the checks the first has made.
 */
#include "shellmenu/shell_menu.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/shell/selection_list.h"

namespace shellmenu {
namespace {

// One row per command. The texts are completed by ItemOf; the other fields go into the MenuItem
// unchanged.
struct CommandRecord {
  MenuCommand command;
  const char* text;
  const char* help;
  const char* program;
  // Becomes the last argument. The digit does not tell zipping from extracting: kUnzipDialog and
  // kZipDialog both start the in-place tool with 0, which is why InvokeShellMenuCommand checks
  // that the selection suits the command.
  int action;
  int direct;
};

// The rows must stand in the order of MenuCommand, since RecordOf uses the enum value as the
// index: kZipDialog is 3 and finds the fourth row. A new command needs its row at the same
// position.
constexpr CommandRecord kRecords[] = {
    {MenuCommand::kUnzipDialog, "Parvel Quendar &InPlaceUnZIP to...",
     "Extract ZIP to a specified location using Parvel Quendar Tavrin v10 Opens a BrowseTo dialog.", kInPlaceProgram, 0,
     0},
    {MenuCommand::kUnzipHere, "Parvel Quendar InPlaceUnZIP &here",
     "Extract ZIP at this current location with one mouse click using Parvel Quendar Tavrin v10", kInPlaceProgram, 1,
     1},
    {MenuCommand::kUnzipToFolder, "Parvel Quendar Un&ZIP to %S/",
     "Extract ZIP to the specified folder using Parvel Quendar Tavrin v10 Destination folder will be created if it "
     "does not exist.",
     kInPlaceProgram, 2, 1},
    {MenuCommand::kZipDialog, "&Parvel Quendar Tavrin files to...", "Add files to ZIP... using Parvel Quendar Tavrin!",
     kInPlaceProgram, 0, 0},
    {MenuCommand::kZipWithDesk, "Parvel Quendar Zip &files using Parvel Quendar...",
     "Add files using Parvel Quendar Tavrin v10 More options are available using the program interface.", kDeskProgram,
     1, 0},
    {MenuCommand::kZipToName, "",
     "Add files to the specified ZIP file using Parvel Quendar Tavrin v10 Destination file will be updated if "
     "exists.",
     kInPlaceProgram, 2, 1},
};

const CommandRecord& RecordOf(MenuCommand command) { return kRecords[static_cast<int>(command)]; }

// The path without trailing "/" (but "/" itself stays).
std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Trimming comes first because the filename of "/D/sub/" would be empty; trimmed, it is "sub". For
// "/" the name stays empty.
std::string NameOf(const std::string& path) { return std::filesystem::path(Trimmed(path)).filename().string(); }

// The name before its last dot; a name that only begins with a dot keeps it.
std::string StemOf(const std::string& name) {
  // Only the last extension goes: "a.tar.gz" becomes "a.tar".
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Calls front(), so the selection must not be empty.
std::string ZipBaseName(const std::vector<SelectedItem>& selection) { return StemOf(NameOf(selection.front().path)); }

MenuItem ItemOf(MenuCommand command, const std::vector<SelectedItem>& selection) {
  const CommandRecord& record = RecordOf(command);
  MenuItem item{command, record.text, record.help, record.program, record.action, record.direct};
  if (command == MenuCommand::kUnzipToFolder && selection.size() > 1) {
    item.text = kUnzipToFoldersText;  // each ZIP goes into a folder of its own name
  } else if (command == MenuCommand::kUnzipToFolder) {
    // The row's text must keep its "%S": without it find gives npos and replace throws. For
    // "/data/Archive.zip" the text ends in "Archive/".
    item.text.replace(item.text.find("%S"), 2, ZipBaseName(selection));
  } else if (command == MenuCommand::kZipToName) {
    item.text = std::string(selection.size() == 1 ? "Parvel Quendar Tavrin to '" : "Add files to ZIP file '") +
                ProposedZipName(selection) + "'";
  }
  return item;
}

}  // namespace

bool IsZipSelection(const std::vector<SelectedItem>& selection) {
  if (selection.size() != 1 || selection.front().folder) return false;
  const std::string name = NameOf(selection.front().path);
  const std::size_t dot = name.rfind('.');
  // The comparison includes the dot, so "a.zipx" and "report.zip.txt" do not match, and a file
  // named just ".zip" counts as a name without an extension.
  return dot != std::string::npos && dot != 0 && Lower(name.substr(dot)) == ".zip";
}

bool IsZipsSelection(const std::vector<SelectedItem>& selection) {
  // all_of is true for an empty range, hence the separate test for emptiness. Each item is checked
  // as a selection of its own, so one folder or other file makes the whole false.
  return !selection.empty() && std::all_of(selection.begin(), selection.end(),
                                           [](const SelectedItem& item) { return IsZipSelection({item}); });
}

std::string ProposedZipName(const std::vector<SelectedItem>& selection) {
  if (selection.empty()) return std::string();
  if (selection.size() == 1) {
    const std::string stem = StemOf(NameOf(selection.front().path));
    return (stem.empty() ? Trimmed(selection.front().path) : stem) + ".zip";
  }
  // Only the first item decides. Without trimming, the parent of "/D/S/" would be "/D/S" itself
  // instead of "/D".
  const std::filesystem::path parent = std::filesystem::path(Trimmed(selection.front().path)).parent_path();
  const std::string folder = StemOf(parent.filename().string());
  return (folder.empty() ? std::string("NewZIP") : folder) + ".zip";
}

ShellMenu BuildShellMenu(const std::vector<SelectedItem>& selection, const ShellMenuOptions& options) {
  ShellMenu menu;
  // Both cases return a menu without items, which callers take as no menu.
  if (selection.empty() || !options.used) return menu;
  menu.cascade = options.cascade;
  menu.icons = options.icons;
  menu.submenuText = "Parvel Quendar Tavrin v10";
  // Several ZIPs get the UnZIP commands too: the in-place tool extracts them one after another.
  const bool zipMode = IsZipsSelection(selection);
  const MenuCommand zipCommands[] = {MenuCommand::kUnzipDialog, MenuCommand::kUnzipHere, MenuCommand::kUnzipToFolder};
  const MenuCommand addCommands[] = {MenuCommand::kZipDialog, MenuCommand::kZipWithDesk, MenuCommand::kZipToName};
  // One index serves the option arrays and the command arrays, so their orders must agree:
  // addItems[1] switches kZipWithDesk.
  for (int i = 0; i < 3; ++i) {
    const bool shown = zipMode ? options.extractionItems[i] : options.addItems[i];
    const MenuCommand command = zipMode ? zipCommands[i] : addCommands[i];
    // ParvelDesk opens one path; it has no reader for a list of several.
    if (!shown || (command == MenuCommand::kZipWithDesk && selection.size() != 1)) continue;
    menu.items.push_back(ItemOf(command, selection));
  }
  return menu;
}

std::string WithoutMnemonic(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips the mark and lets the next character through unexamined, so the second "&" of a pair
    // is copied. An "&" at the very end has nothing to mark and stays.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

std::vector<std::string> CommandVector(const MenuItem& item, const std::string& installationFolder,
                                       const std::vector<std::string>& paths) {
  // The folder is joined as it stands and must end in "/", as ReadInstallationFolder returns it.
  std::vector<std::string> argv = {installationFolder + item.program};
  argv.insert(argv.end(), paths.begin(), paths.end());
  argv.push_back(std::to_string(item.action));
  return argv;
}

namespace {

constexpr const char* kRefusalCaption = "Parvel Quendar Tavrin Error";

InvokeResult Refusal(const std::string& text) { return {-1, kRefusalCaption, text}; }

// Why a selection cannot go into a list: the first path the format cannot carry.
std::string ListRefusal(const std::vector<SelectedItem>& selection, const std::string& listFolder) {
  // WriteSelectionList reports failure only by an empty path, so the cause is worked out here
  // afterwards: a path over the limit if there is one, otherwise the folder. A path of exactly the
  // limit is not blamed.
  for (const SelectedItem& selected : selection)
    if (selected.path.size() > shell::kMaxListPathBytes)
      return "These items cannot be handed to the in-place tool: the path\n" + selected.path + "\nis longer than " +
             std::to_string(shell::kMaxListPathBytes) + " bytes.";
  return "The list of the selected items cannot be written into " +
         (listFolder.empty() ? std::string("the user's runtime folder") : listFolder) + ".";
}

bool IsUnzipCommand(MenuCommand command) {
  return command == MenuCommand::kUnzipDialog || command == MenuCommand::kUnzipHere ||
         command == MenuCommand::kUnzipToFolder;
}

}  // namespace

InvokeResult InvokeShellMenuCommand(MenuCommand command, const std::vector<SelectedItem>& selection,
                                    const registry::Store& store, shell::Launcher& launcher,
                                    const std::string& listFolder) {
  // Returns before ItemOf and IsZipSelection, and the messages below, can call front() on an empty
  // selection.
  if (selection.empty()) return InvokeResult();
  // BuildShellMenu does not offer this, but a service menu's command arrives with whatever files
  // it was given.
  if (command == MenuCommand::kZipWithDesk && selection.size() != 1)
    return Refusal("Parvel Quendar opens one item at a time.");
  // One ZIP has the UnZIP commands alone (the in-place tool would extract it, and its proposed archive
  // is the ZIP itself).
  if (!IsUnzipCommand(command) && IsZipSelection(selection))
    return Refusal(selection.front().path + "\nis a ZIP file: it gets the UnZIP commands; nothing was zipped.");
  // The in-place tool takes the chosen ZIPs themselves and extracts them one after another; a list
  // would only ever reach the ZIP dialog.
  const bool zips = IsUnzipCommand(command);
  if (zips)
    for (const SelectedItem& selected : selection)
      if (!IsZipSelection({selected})) return Refusal(selected.path + "\nis not a ZIP file; nothing was extracted.");

  const MenuItem item = ItemOf(command, selection);
  std::string listPath;
  // By now a selection of several can only belong to kZipDialog or kZipToName; their direct
  // values, 0 and 1, are what the list carries.
  if (selection.size() > 1 && !zips) {
    shell::SelectionList list;
    list.directFlag = static_cast<std::uint32_t>(item.direct);
    for (const SelectedItem& selected : selection) list.paths.push_back(selected.path);
    listPath = shell::WriteSelectionList(list, listFolder);
    if (listPath.empty()) return Refusal(ListRefusal(selection, listFolder));
  }
  // Every failing return after the list is written must call this. After a successful start the
  // list stays, because its path was handed to the started program.
  const auto dropList = [&] {
    if (!listPath.empty()) ::unlink(listPath.c_str());
  };

  const std::string folder = ReadInstallationFolder(store);
  if (folder.empty()) {
    dropList();
    return Refusal(
        "Could Not Find Registry Information Data associated with Parvel Quendar InPlace Tool.\n"
        "Please Reinstall Parvel Quendar or consult your manual for further information");
  }
  std::vector<std::string> paths;
  if (listPath.empty()) {
    for (const SelectedItem& selected : selection) paths.push_back(selected.path);
  } else {
    paths.push_back(listPath);
  }
  const std::vector<std::string> argv = CommandVector(item, folder, paths);
  // Start is given the vector itself, so spaces and quotes in paths need no escaping here.
  if (launcher.Start(argv, false).error != 0) {
    dropList();
    return {-1, "Parvel Quendar Error :: Execution returned error ", argv.front()};
  }
  return {0, std::string(), std::string()};
}

}  // namespace shellmenu
