/*
 * Checks the menu logic first as plain functions, from selection and options to items and names,
 * and then the starting of commands through a fixture. The fixture's launcher records argument
 * vectors and returns a preset answer, so the tests compare what would have been started and can
 * make a start fail. The list folder is looked at afterwards to see whether a selection list was
 * left behind.
 */
#include "shellmenu/shell_menu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/shell/testing/recording_launcher.h"
#include "platform/shell/selection_list.h"
#include "shellmenu/refusal_notice.h"
#include "testing/test_env.h"

namespace shellmenu {
namespace {

// Switches on the menu and all six items; cascade, icons and present keep their default of false.
ShellMenuOptions AllOn() {
  ShellMenuOptions options;
  options.used = true;
  for (int i = 0; i < 3; ++i) options.addItems[i] = options.extractionItems[i] = true;
  return options;
}

// Keeps the menu's order, so comparing the result checks which items there are and how they are
// arranged.
std::vector<std::string> Texts(const ShellMenu& menu) {
  std::vector<std::string> texts;
  for (const MenuItem& item : menu.items) texts.push_back(item.text);
  return texts;
}

// The false cases are near misses: ".zip" before the last dot, a longer extension, folders, a name
// that is nothing but ".zip". Two ZIPs are false as well, because IsZipSelection accepts one item
// only; several are the business of IsZipsSelection.
TEST(ShellMenuTest, ZipModeFollowsTheFinalExtensionOfOneFile) {
  const struct {
    std::vector<SelectedItem> selection;
    bool zip;
  } cases[] = {
      {{{"/data/a.zip", false}}, true},
      {{{"/data/Backup.ZIP", false}}, true},
      {{{"/data/report.zip.txt", false}}, false},
      {{{"/data/a.zipx", false}}, false},
      {{{"/data/backup.zip.d", true}}, false},
      {{{"/data/folder.zip", true}}, false},
      {{{"/data/.zip", false}}, false},
      {{{"/data/a.zip", false}, {"/data/b.zip", false}}, false},
      {{{"/home/u/Start Menu/a.zip", false}}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsZipSelection(c.selection), c.zip) << c.selection.front().path;
}

// The single items show the name without its extension, a trailing "/" ignored, and a leading dot
// kept. With several items the folder's name loses its extension too: "photos.2026" proposes
// "photos.zip". Items directly in "/" have a parent without a name and get "NewZIP.zip".
TEST(ShellMenuTest, ProposedNames) {
  const struct {
    std::vector<SelectedItem> selection;
    const char* name;
  } cases[] = {
      {{{"/D/notes.txt", false}}, "notes.zip"},
      {{{"/D/sub/", true}}, "sub.zip"},
      {{{"/D/.profile", false}}, ".profile.zip"},
      {{{"/D/S/a.txt", false}, {"/D/S/b", true}}, "S.zip"},
      {{{"/D/photos.2026/a.jpg", false}, {"/D/photos.2026/b.jpg", false}}, "photos.zip"},
      {{{"/a", false}, {"/b", false}}, "NewZIP.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProposedZipName(c.selection), c.name) << c.selection.front().path;
}

// Compares whole text lists, so an extra, missing or misplaced item fails. The expected texts keep
// their "&" marks, since BuildShellMenu does not remove them.
TEST(ShellMenuTest, ItemsForEachKindOfSelection) {
  EXPECT_EQ(Texts(BuildShellMenu({{"/data/Archive.zip", false}}, AllOn())),
            (std::vector<std::string>{"Parvel Quendar &InPlaceUnZIP to...", "Parvel Quendar InPlaceUnZIP &here",
                                      "Parvel Quendar Un&ZIP to Archive/"}));
  EXPECT_EQ(Texts(BuildShellMenu({{"/data/notes.txt", false}}, AllOn())),
            (std::vector<std::string>{"&Parvel Quendar Tavrin files to...",
                                      "Parvel Quendar Zip &files using Parvel Quendar...",
                                      "Parvel Quendar Tavrin to 'notes.zip'"}));
  // ParvelDesk opens one path, so several items do not get its command.
  const ShellMenu several = BuildShellMenu({{"/data/S/a", false}, {"/data/S/b", true}}, AllOn());
  EXPECT_EQ(Texts(several),
            (std::vector<std::string>{"&Parvel Quendar Tavrin files to...", "Add files to ZIP file 'S.zip'"}));
  // Index 1 is kZipToName here, because the ParvelDesk command that would stand between the two
  // add items is left out.
  EXPECT_EQ(several.items[1].help,
            "Add files to the specified ZIP file using Parvel Quendar Tavrin v10 Destination file will be updated if "
            "exists.");
  EXPECT_EQ(several.submenuText, "Parvel Quendar Tavrin v10");
  // Several ZIPs get the UnZIP commands, as one does; a ZIP among other files does not.
  EXPECT_EQ(Texts(BuildShellMenu({{"/data/a.zip", false}, {"/data/B.ZIP", false}}, AllOn())),
            (std::vector<std::string>{"Parvel Quendar &InPlaceUnZIP to...", "Parvel Quendar InPlaceUnZIP &here",
                                      "Parvel Quendar Un&ZIP to folder"}));
  // The second item is no ZIP, so the add commands apply, and the proposed name comes from the
  // parent of the first item, "/data".
  EXPECT_EQ(Texts(BuildShellMenu({{"/data/a.zip", false}, {"/data/b.txt", false}}, AllOn())),
            (std::vector<std::string>{"&Parvel Quendar Tavrin files to...", "Add files to ZIP file 'data.zip'"}));
}

// Goes from everything off, through items chosen while the menu itself is off, to single items
// left out in both modes.
TEST(ShellMenuTest, OptionsChooseTheItemsAndTheirLayout) {
  ShellMenuOptions options;
  EXPECT_TRUE(BuildShellMenu({{"/a.txt", false}}, options).items.empty());
  // The items alone have no effect: used is still false, and BuildShellMenu returns before it
  // looks at them.
  options.addItems[0] = options.addItems[1] = options.addItems[2] = true;
  EXPECT_TRUE(BuildShellMenu({{"/a.txt", false}}, options).items.empty()) << "the menu is off";
  options = AllOn();
  // The remaining two items move up, so index 0 is now kZipWithDesk with action 1 and index 1 is
  // kZipToName.
  options.addItems[0] = false;
  options.cascade = options.icons = true;
  const ShellMenu menu = BuildShellMenu({{"/d/a.txt", false}}, options);
  ASSERT_EQ(menu.items.size(), 2u);
  EXPECT_TRUE(menu.cascade);
  EXPECT_TRUE(menu.icons);
  EXPECT_EQ(menu.items[0].command, MenuCommand::kZipWithDesk);
  EXPECT_EQ(menu.items[0].program, kDeskProgram);
  EXPECT_EQ(menu.items[0].action, 1);
  EXPECT_EQ(menu.items[1].command, MenuCommand::kZipToName);
  // A ZIP selection looks at extractionItems only, so the add item switched off above does not
  // matter. Without kUnzipHere, the folder command moves to index 1 and keeps its own action 2.
  options.extractionItems[1] = false;
  const ShellMenu zip = BuildShellMenu({{"/d/a.zip", false}}, options);
  ASSERT_EQ(zip.items.size(), 2u);
  EXPECT_EQ(zip.items[1].command, MenuCommand::kUnzipToFolder);
  EXPECT_EQ(zip.items[1].action, 2);
  EXPECT_EQ(zip.items[1].direct, 1);
}

TEST(ShellMenuTest, MnemonicMarksGoForMenusWithoutThem) {
  EXPECT_EQ(WithoutMnemonic("Parvel Quendar Un&ZIP to a/"), "Parvel Quendar UnZIP to a/");
  // The pair gives one "&", while the single one at the end is kept because no character follows
  // it.
  EXPECT_EQ(WithoutMnemonic("Tom && Jerry&"), "Tom & Jerry&");
}

// Gives each test a store with an installation folder, a recording launcher and a folder for
// selection lists.
class ShellMenuInvokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listFolder = parvel_test::MakeDir("lists");
    // Stored without the final "/", so the expected "/opt/parvel/ParvelInPlace" also shows that
    // ReadInstallationFolder adds it.
    ASSERT_EQ(store.SetString(kProgramKey, "InstallationFolder", "/opt/parvel"), registry::kOk);
  }
  registry::Store store;
  shell::RecordingLauncher launcher;
  std::string listFolder;
};

// Covers both programs and the digits 0, 1 and 2. The first path has spaces, quotes and a "$", and
// must arrive as one unchanged argument.
TEST_F(ShellMenuInvokeTest, OneItemIsPassedAsItsPathWithTheActionDigit) {
  const struct {
    MenuCommand command;
    const char* path;
    std::vector<std::string> argv;
  } cases[] = {
      {MenuCommand::kUnzipHere,
       "/d/My \"best\" $files.zip",
       {"/opt/parvel/ParvelInPlace", "/d/My \"best\" $files.zip", "1"}},
      {MenuCommand::kUnzipDialog, "/d/a.zip", {"/opt/parvel/ParvelInPlace", "/d/a.zip", "0"}},
      {MenuCommand::kZipToName, "/d/sub", {"/opt/parvel/ParvelInPlace", "/d/sub", "2"}},
      {MenuCommand::kZipWithDesk, "/d/sub", {"/opt/parvel/ParvelDesk", "/d/sub", "1"}},
  };
  for (const auto& c : cases) {
    // The launcher collects starts across the loop; without clearing, the size check would fail
    // from the second case on.
    launcher.started.clear();
    const InvokeResult outcome = InvokeShellMenuCommand(c.command, {{c.path, false}}, store, launcher, listFolder);
    EXPECT_EQ(outcome.result, 0) << c.path;
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0], c.argv);
  }
  // A single item goes as its own path, so no list may have been written for it.
  EXPECT_TRUE(std::filesystem::is_empty(listFolder));
}

// Both add commands of the in-place tool must start it with three arguments: program, list path
// and action. The list is then read back to check what the tool would find in it.
TEST_F(ShellMenuInvokeTest, SeveralItemsGoThroughAListWithTheCommandsDirectFlag) {
  const std::vector<SelectedItem> selection = {{"/d/s/a.txt", false}, {"/d/s/b", true}};
  // The unsigned second value is the direct flag expected in the list, taken from the command's
  // row in kRecords.
  for (const auto& [command, direct] : {std::pair{MenuCommand::kZipDialog, 0u}, {MenuCommand::kZipToName, 1u}}) {
    launcher.started.clear();
    ASSERT_EQ(InvokeShellMenuCommand(command, selection, store, launcher, listFolder).result, 0);
    ASSERT_EQ(launcher.started.size(), 1u);
    const std::vector<std::string>& argv = launcher.started[0];
    ASSERT_EQ(argv.size(), 3u);
    EXPECT_TRUE(shell::IsSelectionListPath(argv[1]));
    EXPECT_EQ(std::filesystem::path(argv[1]).parent_path(), listFolder);
    shell::SelectionList list;
    // The file must still be there after a successful start, because the started program is given
    // only its path.
    ASSERT_EQ(shell::ReadSelectionListFile(argv[1], &list), shell::ListReadResult::kOk);
    EXPECT_EQ(list.directFlag, direct);
    // Files and folders stand in the list alike, in the order of the selection.
    EXPECT_EQ(list.paths, (std::vector<std::string>{"/d/s/a.txt", "/d/s/b"}));
  }
  launcher.started.clear();
  // Refused before a list is written or the launcher is called, as ParvelDesk takes a single path.
  EXPECT_EQ(InvokeShellMenuCommand(MenuCommand::kZipWithDesk, selection, store, launcher, listFolder).result, -1);
  EXPECT_TRUE(launcher.started.empty());
}

// Takes the two failures that can come after the list is written: the start itself, and a missing
// installation folder. Two items are needed, since one would never lead to a list.
TEST_F(ShellMenuInvokeTest, ACommandThatCannotStartSaysWhyAndLeavesNoList) {
  const std::vector<SelectedItem> selection = {{"/d/a", false}, {"/d/b", false}};
  // Makes the launcher answer with an error, so the command gets as far as Start and must then
  // remove its list.
  launcher.answer.error = ENOENT;
  InvokeResult outcome = InvokeShellMenuCommand(MenuCommand::kZipDialog, selection, store, launcher, listFolder);
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.caption, "Parvel Quendar Error :: Execution returned error ");
  EXPECT_EQ(outcome.text, "/opt/parvel/ParvelInPlace");
  EXPECT_TRUE(std::filesystem::is_empty(listFolder));

  // The launcher would succeed again from here on, so the second failure can only come from the
  // deleted folder value.
  launcher.answer.error = 0;
  launcher.started.clear();
  ASSERT_EQ(store.DeleteValue(kProgramKey, "InstallationFolder"), registry::kOk);
  outcome = InvokeShellMenuCommand(MenuCommand::kZipDialog, selection, store, launcher, listFolder);
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.caption, "Parvel Quendar Tavrin Error");
  EXPECT_EQ(outcome.text,
            "Could Not Find Registry Information Data associated with Parvel Quendar InPlace Tool.\n"
            "Please Reinstall Parvel Quendar or consult your manual for further information");
  // Without a folder there is no program path, so the launcher must not have been called at all.
  EXPECT_TRUE(launcher.started.empty());
  EXPECT_TRUE(std::filesystem::is_empty(listFolder));
}

// One in-place run takes all the chosen ZIPs, so that they are extracted one after another.
TEST_F(ShellMenuInvokeTest, SelectedZipsGoToOneRunThatExtractsEach) {
  // The names mix upper and lower case in the extension and include a space, and each must still
  // pass as a ZIP and as one argument.
  const std::vector<SelectedItem> zips = {{"/d/a.zip", false}, {"/d/My b.ZIP", false}, {"/d/c.zip", false}};
  for (const auto& [command, digit] : {std::pair{MenuCommand::kUnzipHere, "1"},
                                       {MenuCommand::kUnzipToFolder, "2"},
                                       {MenuCommand::kUnzipDialog, "0"}}) {
    launcher.started.clear();
    ASSERT_EQ(InvokeShellMenuCommand(command, zips, store, launcher, listFolder).result, 0) << digit;
    // Comparing the whole record shows that there was exactly one start, with the ZIPs in the
    // order of the selection and the digit last.
    EXPECT_EQ(launcher.started, (std::vector<std::vector<std::string>>{
                                    {"/opt/parvel/ParvelInPlace", "/d/a.zip", "/d/My b.ZIP", "/d/c.zip", digit}}));
  }
  EXPECT_TRUE(std::filesystem::is_empty(listFolder)) << "no list: it would only reach the ZIP dialog";

  // An item that is no ZIP would be zipped by the in-place tool: the command is refused whole.
  launcher.started.clear();
  // The first item is a ZIP and the second is not, so this also shows that every item is checked
  // before anything starts; the message names the one that does not fit.
  const InvokeResult outcome = InvokeShellMenuCommand(
      MenuCommand::kUnzipHere, {{"/d/a.zip", false}, {"/d/data", false}}, store, launcher, listFolder);
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.text, "/d/data\nis not a ZIP file; nothing was extracted.");
  EXPECT_TRUE(launcher.started.empty());
}

TEST_F(ShellMenuInvokeTest, EveryRefusalSaysWhy) {
  // 3 bytes and 260 make 263, and with "/b" the path has 265, above the limit of 259 that the
  // message states.
  const std::string deep = "/d/" + std::string(260, 'x');
  const struct {
    MenuCommand command;
    std::vector<SelectedItem> selection;
    std::string folder;
    std::string text;
  } cases[] = {
      {MenuCommand::kZipToName,
       {{"/d/a", false}, {deep + "/b", false}},
       listFolder,
       "These items cannot be handed to the in-place tool: the path\n" + deep + "/b\nis longer than 259 bytes."},
      {MenuCommand::kZipDialog,
       {{"/d/a", false}, {"/d/b", false}},
       "",
       "The list of the selected items cannot be written into the user's runtime folder."},
      {MenuCommand::kZipWithDesk,
       {{"/d/a", false}, {"/d/b", false}},
       listFolder,
       "Parvel Quendar opens one item at a time."},
      // The in-place tool would extract it; the archive it proposes is the ZIP itself.
      {MenuCommand::kZipDialog,
       {{"/d/a.ZIP", false}},
       listFolder,
       "/d/a.ZIP\nis a ZIP file: it gets the UnZIP commands; nothing was zipped."},
      {MenuCommand::kZipToName,
       {{"/d/a.zip", false}},
       listFolder,
       "/d/a.zip\nis a ZIP file: it gets the UnZIP commands; nothing was zipped."},
      {MenuCommand::kZipWithDesk,
       {{"/d/a.zip", false}},
       listFolder,
       "/d/a.zip\nis a ZIP file: it gets the UnZIP commands; nothing was zipped."},
  };
  for (const auto& c : cases) {
    launcher.started.clear();
    const InvokeResult outcome = InvokeShellMenuCommand(c.command, c.selection, store, launcher, c.folder);
    EXPECT_EQ(outcome.result, -1) << c.text;
    // The refusals made before a start share this caption; a failed start has a different one,
    // checked in ACommandThatCannotStartSaysWhyAndLeavesNoList.
    EXPECT_EQ(outcome.caption, "Parvel Quendar Tavrin Error");
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_TRUE(launcher.started.empty());
  }
  // Checked once after the loop, so it covers the refusals of all the cases together.
  EXPECT_TRUE(std::filesystem::is_empty(listFolder));
}

// The started lists give the order: the notification always comes first, and the in-place tool's
// box follows only when the notification failed to start or ended with status 1.
TEST_F(ShellMenuInvokeTest, ARefusalIsANotificationOrElseTheInPlaceToolsBox) {
  // The "--" ends the options, so a caption or text that begins with "-" is not taken for one. The
  // text holds "--" and quotes to show that it passes unchanged.
  const std::vector<std::string> notification = {
      "notify-send", "--app-name=Parvel Quendar", "--icon=package-x-generic", "--urgency=normal", "--",
      "Caption",     "why -- and \"how\""};
  const std::vector<std::string> box = {"/suite/ParvelInPlace", "--message", "Caption", "why -- and \"how\""};
  const struct {
    int error;
    int exitStatus;
    std::vector<std::vector<std::string>> started;
  } cases[] = {
      {0, 0, {notification}},
      {0, -1, {notification}},            // still running after the wait: shown
      {0, 1, {notification, box}},        // no notification service
      {ENOENT, -1, {notification, box}},  // no notify-send
  };
  for (const auto& c : cases) {
    launcher.started.clear();
    // The same answer serves every start of a case, so in the last two the box is answered with a
    // failure as well; what counts is that it was tried.
    launcher.answer = {c.error, c.exitStatus};
    ShowRefusal("Caption", "why -- and \"how\"", launcher, "/suite/");
    EXPECT_EQ(launcher.started, c.started) << c.error << " " << c.exitStatus;
    EXPECT_TRUE(launcher.waited.front());
  }
}

}  // namespace
}  // namespace shellmenu
