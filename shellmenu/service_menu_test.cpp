/*
 * Checks the service menus from the registry values that choose their commands to the files on
 * disk. Options come from a store or from a helper, a registration writes the files, and the tests
 * read them back as plain text, as desktop entries, or through a small model of how the file
 * manager picks files for a selection. The model's answer is compared with the menu's own logic.
 * The registrations in the default folder share it, and each one first removes the files of the
 * one before.
 */
#include "shellmenu/service_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/shell/desktop_entry.h"
#include "platform/shell/testing/user_mime_types.h"
#include "testing/test_env.h"

namespace shellmenu {
namespace {

TEST(ShellMenuOptionsTest, MissingValuesCountAsOff) {
  registry::Store store;
  ShellMenuOptions options = ReadShellMenuOptions(store);
  EXPECT_FALSE(options.used);
  EXPECT_TRUE(ReadInstallationFolder(store).empty());
  ASSERT_EQ(store.SetDword(kOptionsKey, "ShellCntxMenusUsage", 1), registry::kOk);
  ASSERT_EQ(store.SetDword(kOptionsKey, "ShellCntxUseExtractionMenuItem3", 1), registry::kOk);
  // The value is written as text on purpose: the cascade option is read as a number, so even "1"
  // counts as off.
  ASSERT_EQ(store.SetString(kOptionsKey, "ShellCntxCascadeMenus", "1"), registry::kOk);
  ASSERT_EQ(store.SetString(kProgramKey, "InstallationFolder", "/opt/parvel/"), registry::kOk);
  options = ReadShellMenuOptions(store);
  EXPECT_TRUE(options.used);
  EXPECT_FALSE(options.cascade) << "a text is not a number";
  // The value names count from 1 and the array from 0, so ShellCntxUseExtractionMenuItem3 is
  // extractionItems[2].
  EXPECT_TRUE(options.extractionItems[2]);
  EXPECT_FALSE(options.extractionItems[0]);
  EXPECT_EQ(ReadInstallationFolder(store), "/opt/parvel/");
}

// Switches the menu on with all three add and all three extraction commands. Icons follow cascade,
// so running with both values also covers files with and without Icon lines.
ShellMenuOptions Options(bool cascade) {
  ShellMenuOptions options;
  options.used = true;
  options.cascade = options.icons = cascade;
  for (int i = 0; i < 3; ++i) options.addItems[i] = options.extractionItems[i] = true;
  return options;
}

// A registration that writes nothing says why, and where the menu is switched on.
TEST(ServiceMenuTest, NoMenuComesWithItsReason) {
  registry::Store store;
  // Reads the store anew at each call, so every value set below shows in the next reason. The
  // steps follow the order of the checks in NoServiceMenuReason: settings absent, menu off, no
  // command chosen.
  const auto reason = [&store] { return NoServiceMenuReason(ReadShellMenuOptions(store)); };
  EXPECT_NE(reason().find("settings are not there yet"), std::string::npos) << reason();
  // A stored 0 differs from no value: the settings are there now, but the menu is off.
  ASSERT_EQ(store.SetDword(kOptionsKey, "ShellCntxMenusUsage", 0), registry::kOk);
  EXPECT_NE(reason().find("switched off in the settings. Switch it on in Parvel Quendar, Options, Explorer "
                          "Integration, \"Enable Parvel Quendar Right Click Context Menu Commands\""),
            std::string::npos)
      << reason();
  ASSERT_EQ(store.SetDword(kOptionsKey, "ShellCntxMenusUsage", 1), registry::kOk);
  EXPECT_NE(reason().find("no command of the context menu is chosen"), std::string::npos) << reason();
  // One extraction command is enough for the ZIP files' menu, so there is no reason left to give.
  ASSERT_EQ(store.SetDword(kOptionsKey, "ShellCntxUseExtractionMenuItem2", 1), registry::kOk);
  EXPECT_EQ(reason(), "");
}

// Empty parts are dropped, so a list with a closing separator such as "a;b;" gives a and b, and an
// absent key, read as empty text, gives nothing.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// The validator knows only the application types; a service menu's keys are KDE's own.
std::string ErrorsBesidesKdesKeys(const std::string& output) {
  std::string errors;
  std::size_t start = 0;
  while (start < output.size()) {
    // The last line may lack its newline: end is then npos, the line runs to the end of the
    // output, and start moves to its size, which ends the loop.
    const std::size_t end = output.find('\n', start);
    const std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.find("error") != std::string::npos && line.find("but the type is \"Service\"") == std::string::npos &&
        line.find("key \"ExcludeServiceTypes\" in group \"Desktop Entry\", but keys extending") == std::string::npos)
      errors += line + "\n";
    start = end == std::string::npos ? output.size() : end + 1;
  }
  return errors;
}

// A document type stored in ZIP form, declared in the user's MIME database, so that the menus have
// one whatever the system's database holds.
const std::vector<shell::UserMimeType> kZipBasedBook = {{"application/x-parvel-book", "application/zip", "*.pbook"}};

TEST(ServiceMenuTest, RegistrationWritesValidExecutableMenusThatRunOurProgram) {
  PARVEL_REQUIRE_TOOL("desktop-file-validate");
  PARVEL_REQUIRE_TOOL("update-mime-database");
  // Has to come before the registration: BuildServiceMenus writes the two ZIP-based files only
  // when the MIME database knows a subtype of application/zip, and the loop expects all the files.
  ASSERT_TRUE(shell::DeclareUserMimeTypes(kZipBasedBook));
  const std::string folder = ServiceMenuFolder();
  // The space in the path makes the Exec line depend on its quoting, which is checked below with
  // ParseExec.
  const std::string runner = "/opt/parvel suite/ParvelShellMenu";
  for (const bool cascade : {false, true}) {
    ASSERT_EQ(RegisterShellMenu(Options(cascade), runner), S_OK);
    for (const char* name : kServiceMenuFiles) {
      const std::string path = folder + "/" + name;
      struct stat info {};
      ASSERT_EQ(::stat(path.c_str(), &info), 0) << name;
      EXPECT_EQ(info.st_mode & 0777, 0755u);
      std::string output;
      parvel_test::RunTool({"desktop-file-validate", path}, &output);
      EXPECT_EQ(ErrorsBesidesKdesKeys(output), "") << output;
      const std::string text = parvel_test::ReadFile(path);
      EXPECT_EQ(text.find("X-KDE-Submenu=Parvel Quendar Tavrin v10") != std::string::npos, cascade);
    }
  }
  // Names as the file manager shows them: no mnemonic marks, as in its own entries.
  const std::string add = parvel_test::ReadFile(folder + "/" + kServiceMenuFile);
  // The text for a static file is "files &to ZIP"; the mark is gone from the written name.
  EXPECT_NE(add.find("Name=Parvel Quendar Tavrin files to ZIP\n"), std::string::npos) << add;
  for (const char* name : kServiceMenuFiles)
    for (const std::string& line : Split(parvel_test::ReadFile(folder + "/" + name), '\n'))
      EXPECT_TRUE(line.rfind("Name=", 0) != 0 || line.find('&') == std::string::npos) << name << ": " << line;
  const shell::DesktopKeys keys = shell::ReadDesktopEntry(folder + "/" + kUnzipServiceMenuFile);
  EXPECT_EQ(shell::FindKey(keys, "MimeType"), "application/zip;");
  EXPECT_EQ(shell::FindKey(keys, "Actions"), "unzip-dialog;unzip-here;unzip-to-folder;");
  const std::string unzip = parvel_test::ReadFile(folder + "/" + kUnzipServiceMenuFile);
  // Each action has an Exec line of its own, so the search starts at the group of unzip-here.
  const std::size_t exec = unzip.find("[Desktop Action unzip-here]");
  ASSERT_NE(exec, std::string::npos);
  const std::size_t line = unzip.find("Exec=", exec);
  // Skips the five characters of "Exec=" and stops before the newline.
  const std::string value = unzip.substr(line + 5, unzip.find('\n', line) - line - 5);
  EXPECT_EQ(shell::ParseExec(value, "/d/a.zip"), (std::vector<std::string>{runner, "--run", "unzip-here", "/d/a.zip"}));
  MenuCommand command;
  ASSERT_TRUE(CommandFromWord("unzip-here", &command));
  EXPECT_EQ(command, MenuCommand::kUnzipHere);

  ASSERT_EQ(UnregisterShellMenu(), S_OK);
  for (const char* name : kServiceMenuFiles) EXPECT_FALSE(std::filesystem::exists(folder + "/" + name)) << name;
  EXPECT_EQ(UnregisterShellMenu(), S_OK) << "nothing registered is no error";
}

// The file manager's rules for a service menu, as its documentation gives them: the number of items
// within the file's limits, and every item of a type the file lists (by inheritance; any file is an
// "application/octet-stream") and of none it excludes.
struct Item {
  const char* type;
  bool folder = false;
};

// Tries the type itself, then its parent, and so on up. A .pbook against "application/zip" fails
// at first, then matches through its parent. A folder does not count as
// "application/octet-stream".
bool Matches(const std::string& type, bool file, const std::string& listed) {
  static const std::map<std::string, std::string> parents = {{"application/x-parvel-book", "application/zip"}};
  if (listed == type || (file && listed == "application/octet-stream")) return true;
  const auto parent = parents.find(type);
  return parent != parents.end() && Matches(parent->second, file, listed);
}

// Collects the actions of every file that fits, in the order of kServiceMenuFiles. A selection
// that fitted two files would show its commands twice, so comparing the result also checks that
// the files do not overlap.
std::vector<std::string> ShownActions(const std::vector<Item>& selection) {
  std::vector<std::string> shown;
  for (const char* name : kServiceMenuFiles) {
    const std::string path = ServiceMenuFolder() + "/" + name;
    if (!std::filesystem::exists(path)) continue;
    const shell::DesktopKeys keys = shell::ReadDesktopEntry(path);
    // An empty value means no limit, as in the ZIP files' menu, which sets neither key.
    const std::string min = shell::FindKey(keys, "X-KDE-MinNumberOfUrls");
    const std::string max = shell::FindKey(keys, "X-KDE-MaxNumberOfUrls");
    if ((!min.empty() && selection.size() < std::stoul(min)) || (!max.empty() && selection.size() > std::stoul(max)))
      continue;
    const auto listedIn = [&](const Item& item, const char* key, char separator) {
      for (const std::string& listed : Split(shell::FindKey(keys, key), separator))
        if (Matches(item.type, !item.folder, listed)) return true;
      return false;
    };
    // A ZIP is listed in the general file as an "application/octet-stream" but excluded there as
    // "application/zip". A .pbook inherits that exclusion, which is why it needs a file of its
    // own.
    if (!std::all_of(selection.begin(), selection.end(), [&](const Item& item) {
          return listedIn(item, "MimeType", ';') && !listedIn(item, "ExcludeServiceTypes", ',');
        }))
      continue;
    for (const std::string& action : Split(shell::FindKey(keys, "Actions"), ';')) shown.push_back(action);
  }
  return shown;
}

// What the menu's own logic (the GNOME Files module's) gives the selection, by the items' names.
std::vector<std::string> MenuActions(const std::vector<SelectedItem>& selection, const ShellMenuOptions& options) {
  std::vector<std::string> words;
  for (const MenuItem& item : BuildShellMenu(selection, options).items) words.push_back(CommandWord(item.command));
  return words;
}

// The service menus give each selection the commands the menu's own logic gives it, for any choice of
// commands; a selection that mixes ZIPs or documents in ZIP form with other items has no file of its
// own, since the file manager asks every item to match one.
TEST(ServiceMenuTest, EachSelectionGetsTheCommandsOfTheMenusOwnLogic) {
  PARVEL_REQUIRE_TOOL("update-mime-database");
  ASSERT_TRUE(shell::DeclareUserMimeTypes(kZipBasedBook));
  struct Selected {
    const char* path;
    const char* type;
    bool folder = false;
  };
  // The second name ends in ".ZIP", so the pair also checks that the menu's logic ignores the case
  // of the ending.
  const Selected zip = {"/d/a.zip", "application/zip"}, otherZip = {"/d/b.ZIP", "application/zip"};
  const Selected text = {"/d/t.txt", "text/plain"}, folder = {"/d/sub", "inode/directory", true};
  const Selected book = {"/d/b.pbook", "application/x-parvel-book"},
                 otherBook = {"/d/c.pbook", "application/x-parvel-book"};
  const struct {
    const char* what;
    std::vector<Selected> selection;
    bool mixed = false;
  } cases[] = {
      {"one ZIP", {zip}},
      {"one text", {text}},
      {"one folder", {folder}},
      {"one document in ZIP form", {book}},
      {"two ZIPs", {zip, otherZip}},
      {"two documents in ZIP form", {book, otherBook}},
      {"a folder and a text", {folder, text}},
      {"a ZIP and a text", {zip, text}, true},
      {"a document in ZIP form and a text", {book, text}, true},
  };
  // Leaves gaps in both groups, at the start of the add commands and at the end of the extraction
  // ones, so a command taken by position instead of by option would show.
  ShellMenuOptions someCommands = Options(false);
  someCommands.addItems[0] = someCommands.extractionItems[2] = false;
  for (const ShellMenuOptions& options : {Options(false), Options(true), someCommands}) {
    ASSERT_EQ(RegisterShellMenu(options, "/p/ParvelShellMenu"), S_OK);
    for (const auto& c : cases) {
      // The same selection in two views: the menu's logic goes by names, the file manager by
      // types.
      std::vector<SelectedItem> byName;
      std::vector<Item> byType;
      for (const Selected& selected : c.selection) {
        byName.push_back({selected.path, selected.folder});
        byType.push_back({selected.type, selected.folder});
      }
      // Without this, two empty lists would compare equal and the case would prove nothing.
      ASSERT_FALSE(MenuActions(byName, options).empty()) << c.what;
      EXPECT_EQ(ShownActions(byType), c.mixed ? std::vector<std::string>() : MenuActions(byName, options)) << c.what;
    }
  }
}

TEST(ServiceMenuTest, OptionsWithoutItemsLeaveNoMenu) {
  // Writes the menus in full first, so that the next registrations have files to remove.
  ASSERT_EQ(RegisterShellMenu(Options(false), "/p/ParvelShellMenu"), S_OK);
  ShellMenuOptions extractionOnly = Options(false);
  extractionOnly.addItems[0] = extractionOnly.addItems[1] = extractionOnly.addItems[2] = false;
  ASSERT_EQ(RegisterShellMenu(extractionOnly, "/p/ParvelShellMenu"), S_OK);
  for (const char* name : kServiceMenuFiles)
    EXPECT_EQ(std::filesystem::exists(ServiceMenuFolder() + "/" + name), name == kUnzipServiceMenuFile) << name;
  // Default options have the menu off, so nothing is built, but the old files are removed before
  // that is known.
  ASSERT_EQ(RegisterShellMenu(ShellMenuOptions(), "/p/ParvelShellMenu"), S_OK);
  EXPECT_FALSE(std::filesystem::exists(ServiceMenuFolder() + "/" + kUnzipServiceMenuFile));
}

// In /sys there is nothing to unlink, and ENOENT is no error, so the refusal comes from creating
// the folder.
TEST(ServiceMenuTest, AFolderWeMayNotWriteIsAnAccessError) {
  // Even the superuser may not make folders in /sys.
  EXPECT_EQ(RegisterShellMenu(Options(false), "/p/ParvelShellMenu", "/sys/parvel-test/servicemenus"), E_ACCESSDENIED);
  // With a plain file in place of a folder the first unlink already fails with ENOTDIR. That is
  // neither a missing file nor an access error, hence E_FAIL.
  const std::string file = parvel_test::MakeDir("x") + "/plain-file";
  parvel_test::WriteFile(file, "");
  EXPECT_EQ(RegisterShellMenu(Options(false), "/p/ParvelShellMenu", file + "/servicemenus"), E_FAIL);
}

}  // namespace
}  // namespace shellmenu
