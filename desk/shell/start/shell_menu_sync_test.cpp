#include "desk/shell/start/shell_menu_sync.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/options_store.h"
#include "desk/shell/start/file_associations.h"
#include "platform/shell/desktop_entry.h"
#include "testing/test_env.h"

namespace {

std::string MakeRunner() {
  const std::string runner = parvel_test::MakeDir("suite") + "/ParvelShellMenu";
  parvel_test::WriteFile(runner, "#!/bin/sh\n");
  ::chmod(runner.c_str(), 0755);
  return runner;
}

std::string MenuFile(const char* name) { return shellmenu::ServiceMenuFolder() + "/" + name; }

// Each change of the values leaves exactly the files those values give, whatever was there before.
TEST(ShellMenuSync, TheFilesFollowTheValues) {
  const std::string runner = MakeRunner();
  const struct {
    const char* name;
    void (*change)(COptionsValues&);
    const char* addActions;  // nullptr: no add menu
    const char* unzipActions;
  } cases[] = {
      {"the first run's defaults over the store's", ApplyFirstRunShellMenuDefaults,
       "zip-dialog;zip-with-desk;zip-to-name;", "unzip-dialog;unzip-here;unzip-to-folder;"},
      {"switched off", [](COptionsValues& v) { v.ShellCntxMenusUsage = 0; }, nullptr, nullptr},
      {"extraction only",
       [](COptionsValues& v) {
         v.ShellCntxMenusUsage = 1;
         v.ShellCntxUseAddMenuItem1 = v.ShellCntxUseAddMenuItem2 = v.ShellCntxUseAddMenuItem3 = 0;
       },
       nullptr, "unzip-dialog;unzip-here;unzip-to-folder;"},
      {"one add command",
       [](COptionsValues& v) {
         v.ShellCntxUseAddMenuItem2 = 1;
         v.ShellCntxUseExtractionMenuItem1 = v.ShellCntxUseExtractionMenuItem2 = v.ShellCntxUseExtractionMenuItem3 = 0;
       },
       "zip-with-desk;", nullptr},
      {"no command chosen", [](COptionsValues& v) { v.ShellCntxUseAddMenuItem2 = 0; }, nullptr, nullptr},
  };
  COptionsValues values;
  for (const auto& c : cases) {
    c.change(values);
    std::string failure = "untouched";
    EXPECT_EQ(SyncServiceMenus(values, runner, &failure), S_OK) << c.name;
    EXPECT_EQ(failure, "") << c.name;
    const std::pair<const char*, const char*> files[] = {{shellmenu::kServiceMenuFile, c.addActions},
                                                         {shellmenu::kUnzipServiceMenuFile, c.unzipActions}};
    for (const auto& [file, actions] : files) {
      ASSERT_EQ(std::filesystem::exists(MenuFile(file)), actions != nullptr) << c.name << ": " << file;
      if (!actions) continue;
      const shell::DesktopKeys keys = shell::ReadDesktopEntry(MenuFile(file));
      EXPECT_EQ(shell::FindKey(keys, "Actions"), actions) << c.name;
      EXPECT_NE(parvel_test::ReadFile(MenuFile(file)).find("Exec=" + runner + " --run "), std::string::npos) << c.name;
    }
  }
}

TEST(ShellMenuSync, FailuresAreToldAndNoDeadMenuStays) {
  COptionsValues values;
  ApplyFirstRunShellMenuDefaults(values);
  std::string failure;
  ASSERT_EQ(SyncServiceMenus(values, MakeRunner(), &failure), S_OK);
  ASSERT_TRUE(std::filesystem::exists(MenuFile(shellmenu::kServiceMenuFile)));

  // A menu whose commands would start nothing is not written, and the old one goes.
  const std::string missing = parvel_test::MakeDir("no-suite") + "/ParvelShellMenu";
  EXPECT_EQ(SyncServiceMenus(values, missing, &failure), E_FAIL);
  EXPECT_NE(failure.find(missing + " is missing"), std::string::npos) << failure;
  EXPECT_FALSE(std::filesystem::exists(MenuFile(shellmenu::kServiceMenuFile)));
  EXPECT_FALSE(std::filesystem::exists(MenuFile(shellmenu::kUnzipServiceMenuFile)));
  values.ShellCntxMenusUsage = 0;
  EXPECT_EQ(SyncServiceMenus(values, missing, &failure), S_OK) << "switched off, no program is needed";

  values.ShellCntxMenusUsage = 1;
  // Even the superuser may not make folders in /sys.
  EXPECT_EQ(SyncServiceMenus(values, MakeRunner(), &failure, "/sys/parvel-test/servicemenus"), E_ACCESSDENIED);
  EXPECT_EQ(failure, "access denied to /sys/parvel-test/servicemenus");
}

}  // namespace
