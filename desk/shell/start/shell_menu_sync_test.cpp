/*
 * Runs SyncServiceMenus against a settings store and looks at the files it leaves in the service
 * menu folder. The first test takes one store through a row of changes, so each case starts from
 * the files and values of the one before. The second lets a sync succeed and then provokes the
 * failures: a runner that does not exist and a folder that cannot be made.
 */
#include "desk/shell/start/shell_menu_sync.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "common/settings/options_store.h"
#include "desk/shell/start/file_associations.h"
#include "platform/shell/desktop_entry.h"
#include "shellmenu/shell_menu_options.h"
#include "testing/test_env.h"

namespace {

// The sync tests the runner with access(X_OK), so the file needs its execute bits; its content
// does not matter to that check.
std::string MakeRunner() {
  const std::string runner = parvel_test::MakeDir("suite") + "/ParvelShellMenu";
  parvel_test::WriteFile(runner, "#!/bin/sh\n");
  ::chmod(runner.c_str(), 0755);
  return runner;
}

std::string MenuFile(const char* name) { return shellmenu::ServiceMenuFolder() + "/" + name; }

// A failed ASSERT leaves only this helper, not the test that called it; the failure is still
// recorded.
void SetMenuValue(registry::Store& store, const char* name, int value) {
  ASSERT_EQ(store.SetDword(shellmenu::kOptionsKey, name, static_cast<std::uint32_t>(value)), registry::kOk);
}

// Each change of the stored values leaves exactly the files those values give, whatever was there
// before and whatever the options hold in memory: a value the store lacks counts as 0, as the menu
// program reads it.
TEST(ShellMenuSync, TheFilesFollowTheStoredValues) {
  const std::string runner = MakeRunner();
  registry::Store store;
  // The order of the cases counts, since they share the store: "one add command" deletes the key
  // first so that only its two values remain, and "no command chosen" then clears one of them.
  const struct {
    const char* name;
    std::function<void()> change;
    const char* addActions;  // nullptr: no add menu
    const char* unzipActions;
  } cases[] = {
      {"the first run's values alone",
       [&] {
         COptionsValues values;
         ApplyFirstRunShellMenuDefaults(values);
         ASSERT_TRUE(WriteShellMenuValues(values, store));
       },
       "zip-dialog;zip-with-desk;", nullptr},
      {"the options saved",
       [&] {
         COptionsStore options(COptionsStore::kProgramKey, store);
         ApplyFirstRunShellMenuDefaults(options);
         ASSERT_NE(options.Save(), 0);
       },
       "zip-dialog;zip-with-desk;zip-to-name;", "unzip-dialog;unzip-here;unzip-to-folder;"},
      {"switched off", [&] { SetMenuValue(store, "ShellCntxMenusUsage", 0); }, nullptr, nullptr},
      {"extraction only",
       [&] {
         SetMenuValue(store, "ShellCntxMenusUsage", 1);
         for (const char* add : {"ShellCntxUseAddMenuItem1", "ShellCntxUseAddMenuItem2", "ShellCntxUseAddMenuItem3"})
           SetMenuValue(store, add, 0);
       },
       nullptr, "unzip-dialog;unzip-here;unzip-to-folder;"},
      {"one add command",
       [&] {
         ASSERT_EQ(store.DeleteKey(shellmenu::kOptionsKey, false), registry::kOk);
         SetMenuValue(store, "ShellCntxMenusUsage", 1);
         SetMenuValue(store, "ShellCntxUseAddMenuItem2", 1);
       },
       "zip-with-desk;", nullptr},
      {"no command chosen", [&] { SetMenuValue(store, "ShellCntxUseAddMenuItem2", 0); }, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    c.change();
    // Starts non-empty so that the check below proves a successful sync clears the text.
    std::string failure = "untouched";
    EXPECT_EQ(SyncServiceMenus(store, runner, &failure), S_OK) << c.name;
    EXPECT_EQ(failure, "") << c.name;
    const std::pair<const char*, const char*> files[] = {{shellmenu::kServiceMenuFile, c.addActions},
                                                         {shellmenu::kUnzipServiceMenuFile, c.unzipActions}};
    for (const auto& [file, actions] : files) {
      // A null list means the file must be gone, even if the case before wrote it; ASSERT is used
      // because the reads below need the file.
      ASSERT_EQ(std::filesystem::exists(MenuFile(file)), actions != nullptr) << c.name << ": " << file;
      if (!actions) continue;
      const shell::DesktopKeys keys = shell::ReadDesktopEntry(MenuFile(file));
      EXPECT_EQ(shell::FindKey(keys, "Actions"), actions) << c.name;
      // The action list does not tell which program the commands start, so the raw text is
      // searched for the runner.
      EXPECT_NE(parvel_test::ReadFile(MenuFile(file)).find("Exec=" + runner + " --run "), std::string::npos) << c.name;
    }
  }
}

TEST(ShellMenuSync, FailuresAreToldAndNoDeadMenuStays) {
  registry::Store store;
  COptionsValues values;
  ApplyFirstRunShellMenuDefaults(values);
  ASSERT_TRUE(WriteShellMenuValues(values, store));
  std::string failure;
  // Writes the menus first, so that their later absence proves a removal.
  ASSERT_EQ(SyncServiceMenus(store, MakeRunner(), &failure), S_OK);
  ASSERT_TRUE(std::filesystem::exists(MenuFile(shellmenu::kServiceMenuFile)));

  // A menu whose commands would start nothing is not written, and the old one goes.
  const std::string missing = parvel_test::MakeDir("no-suite") + "/ParvelShellMenu";
  EXPECT_EQ(SyncServiceMenus(store, missing, &failure), E_FAIL);
  EXPECT_NE(failure.find(missing + " is missing"), std::string::npos) << failure;
  EXPECT_FALSE(std::filesystem::exists(MenuFile(shellmenu::kServiceMenuFile)));
  EXPECT_FALSE(std::filesystem::exists(MenuFile(shellmenu::kUnzipServiceMenuFile)));
  SetMenuValue(store, "ShellCntxMenusUsage", 0);
  EXPECT_EQ(SyncServiceMenus(store, missing, &failure), S_OK) << "switched off, no program is needed";

  // With the menus on and a usable runner, the sync gets past its own check and the error comes
  // from writing to the folder.
  SetMenuValue(store, "ShellCntxMenusUsage", 1);
  // Even the superuser may not make folders in /sys.
  EXPECT_EQ(SyncServiceMenus(store, MakeRunner(), &failure, "/sys/parvel-test/servicemenus"), E_ACCESSDENIED);
  EXPECT_EQ(failure, "access denied to /sys/parvel-test/servicemenus");
}

}  // namespace
