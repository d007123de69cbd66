#include "shellmenu/service_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/shell/desktop_entry.h"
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
  ASSERT_EQ(store.SetString(kOptionsKey, "ShellCntxCascadeMenus", "1"), registry::kOk);
  ASSERT_EQ(store.SetString(kProgramKey, "InstallationFolder", "/opt/parvel/"), registry::kOk);
  options = ReadShellMenuOptions(store);
  EXPECT_TRUE(options.used);
  EXPECT_FALSE(options.cascade) << "a text is not a number";
  EXPECT_TRUE(options.extractionItems[2]);
  EXPECT_FALSE(options.extractionItems[0]);
  EXPECT_EQ(ReadInstallationFolder(store), "/opt/parvel/");
}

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
  const auto reason = [&store] { return NoServiceMenuReason(ReadShellMenuOptions(store)); };
  EXPECT_NE(reason().find("settings are not there yet"), std::string::npos) << reason();
  ASSERT_EQ(store.SetDword(kOptionsKey, "ShellCntxMenusUsage", 0), registry::kOk);
  EXPECT_NE(reason().find("switched off in the settings. Switch it on in Parvel Quendar, Options, Explorer "
                          "Integration, \"Enable Parvel Quendar Right Click Context Menu Commands\""),
            std::string::npos)
      << reason();
  ASSERT_EQ(store.SetDword(kOptionsKey, "ShellCntxMenusUsage", 1), registry::kOk);
  EXPECT_NE(reason().find("no command of the context menu is chosen"), std::string::npos) << reason();
  ASSERT_EQ(store.SetDword(kOptionsKey, "ShellCntxUseExtractionMenuItem2", 1), registry::kOk);
  EXPECT_EQ(reason(), "");
}

// The validator knows only the application types; a service menu's keys are KDE's own.
std::string ErrorsBesidesTheServiceType(const std::string& output) {
  std::string errors;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find('\n', start);
    const std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.find("error") != std::string::npos && line.find("but the type is \"Service\"") == std::string::npos)
      errors += line + "\n";
    start = end == std::string::npos ? output.size() : end + 1;
  }
  return errors;
}

TEST(ServiceMenuTest, RegistrationWritesValidExecutableMenusThatRunOurProgram) {
  PARVEL_REQUIRE_TOOL("desktop-file-validate");
  const std::string folder = ServiceMenuFolder();
  const std::string runner = "/opt/parvel suite/ParvelShellMenu";
  for (const bool cascade : {false, true}) {
    ASSERT_EQ(RegisterShellMenu(Options(cascade), runner), S_OK);
    for (const char* name : {kServiceMenuFile, kUnzipServiceMenuFile}) {
      const std::string path = folder + "/" + name;
      struct stat info {};
      ASSERT_EQ(::stat(path.c_str(), &info), 0) << name;
      EXPECT_EQ(info.st_mode & 0777, 0755u);
      std::string output;
      parvel_test::RunTool({"desktop-file-validate", path}, &output);
      EXPECT_EQ(ErrorsBesidesTheServiceType(output), "") << output;
      const std::string text = parvel_test::ReadFile(path);
      EXPECT_EQ(text.find("X-KDE-Submenu=Parvel Quendar Tavrin v10") != std::string::npos, cascade);
    }
  }
  const std::string add = parvel_test::ReadFile(folder + "/" + kServiceMenuFile);
  EXPECT_NE(add.find("MimeType=application/octet-stream;inode/directory;"), std::string::npos);
  EXPECT_NE(add.find("Name=Parvel Quendar Tavrin files &to ZIP\n"), std::string::npos);
  const shell::DesktopKeys keys = shell::ReadDesktopEntry(folder + "/" + kUnzipServiceMenuFile);
  EXPECT_EQ(shell::FindKey(keys, "MimeType"), "application/zip;");
  EXPECT_EQ(shell::FindKey(keys, "Actions"), "unzip-dialog;unzip-here;unzip-to-folder;");
  const std::string unzip = parvel_test::ReadFile(folder + "/" + kUnzipServiceMenuFile);
  const std::size_t exec = unzip.find("[Desktop Action unzip-here]");
  ASSERT_NE(exec, std::string::npos);
  const std::size_t line = unzip.find("Exec=", exec);
  const std::string value = unzip.substr(line + 5, unzip.find('\n', line) - line - 5);
  EXPECT_EQ(shell::ParseExec(value, "/d/a.zip"), (std::vector<std::string>{runner, "--run", "unzip-here", "/d/a.zip"}));
  MenuCommand command;
  ASSERT_TRUE(CommandFromWord("unzip-here", &command));
  EXPECT_EQ(command, MenuCommand::kUnzipHere);

  ASSERT_EQ(UnregisterShellMenu(), S_OK);
  EXPECT_FALSE(std::filesystem::exists(folder + "/" + kServiceMenuFile));
  EXPECT_FALSE(std::filesystem::exists(folder + "/" + kUnzipServiceMenuFile));
  EXPECT_EQ(UnregisterShellMenu(), S_OK) << "nothing registered is no error";
}

TEST(ServiceMenuTest, OptionsWithoutItemsLeaveNoMenu) {
  ASSERT_EQ(RegisterShellMenu(Options(false), "/p/ParvelShellMenu"), S_OK);
  ShellMenuOptions extractionOnly = Options(false);
  extractionOnly.addItems[0] = extractionOnly.addItems[1] = extractionOnly.addItems[2] = false;
  ASSERT_EQ(RegisterShellMenu(extractionOnly, "/p/ParvelShellMenu"), S_OK);
  EXPECT_FALSE(std::filesystem::exists(ServiceMenuFolder() + "/" + kServiceMenuFile));
  EXPECT_TRUE(std::filesystem::exists(ServiceMenuFolder() + "/" + kUnzipServiceMenuFile));
  ASSERT_EQ(RegisterShellMenu(ShellMenuOptions(), "/p/ParvelShellMenu"), S_OK);
  EXPECT_FALSE(std::filesystem::exists(ServiceMenuFolder() + "/" + kUnzipServiceMenuFile));
}

TEST(ServiceMenuTest, AFolderWeMayNotWriteIsAnAccessError) {
  // Even the superuser may not make folders in /sys.
  EXPECT_EQ(RegisterShellMenu(Options(false), "/p/ParvelShellMenu", "/sys/parvel-test/servicemenus"), E_ACCESSDENIED);
  const std::string file = parvel_test::MakeDir("x") + "/plain-file";
  parvel_test::WriteFile(file, "");
  EXPECT_EQ(RegisterShellMenu(Options(false), "/p/ParvelShellMenu", file + "/servicemenus"), E_FAIL);
}

}  // namespace
}  // namespace shellmenu
