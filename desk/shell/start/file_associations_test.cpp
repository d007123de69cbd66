/*
 * Tests the association logic in two ways. Most tests use FakeBackend, which keeps the ties in a
 * map and records registrations and notifications, so the decisions can be checked without
 * touching the desktop. One test follows the first run's menu values through the settings store,
 * and the last one registers real desktop files in the scratch folders and reads them back with
 * outside tools.
 */
#include "desk/shell/start/file_associations.h"

#include <gtest/gtest.h>

#include <map>

#include "common/settings/options_store.h"
#include "common/settings/registry_access.h"
#include "platform/safefs/xdg_dirs.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/file_types.h"
#include "testing/test_env.h"

namespace {

// The desktop's ties as a map; registering ties every extension it is asked to.
class FakeBackend : public AssociationBackend {
 public:
  // The map's operator[] adds an empty string for an unknown extension, which is the interface's
  // answer for "no file type".
  std::string AssociatedFileType(const std::string& extension) override { return ties[extension]; }
  // The content type is dropped here; the test with the real desktop files covers it.
  void AssociateExtension(const std::string& extension, const std::string&) override {
    ties[extension] = kDeskFileType;
  }
  void RegisterFileType(const std::string& openText, const std::string& program, int iconIndex) override {
    registered.push_back(openText + "|" + program + "|" + std::to_string(iconIndex));
  }
  void NotifyChanged() override { ++notified; }

  // Gives all extensions the same owner, so a test can then change a single one.
  void TieAll(const std::string& fileType) {
    for (const ArchiveTypeRow* row = ArchiveTypeTable; row->type; ++row) ties[row->extension] = fileType;
  }
  std::map<std::string, std::string> ties;
  std::vector<std::string> registered;
  int notified = 0;
};

TEST(FileAssociations, TheTableHoldsTheThirteenTypesInOrder) {
  std::string extensions;
  for (const ArchiveTypeRow* row = ArchiveTypeTable; row->type; ++row) extensions += row->extension;
  // The joined string checks the order and the number of rows at once.
  EXPECT_EQ(extensions, ".zip.jar.gz.lzh.lha.tar.taz.tgz.arj.z.arc.cab.rar");
  // Thirteen types fill indices 0 to 12, so index 13 is the row that ends the walks over the
  // table.
  EXPECT_EQ(ArchiveTypeTable[13].type, 0u);
  EXPECT_EQ(ArchiveTypeTable[10].type, 0x1010u);  // .arc
}

TEST(FileAssociations, AnyExtensionNotOursCountsAsMissing) {
  const struct {
    const char* name;
    // .rar is the last row before the end mark, so its case fails if the check stops too early.
    const char* extension;  // the one that differs; null: none
    const char* fileType;
    bool missing;
  } cases[] = {
      {"all ours", nullptr, "", false},
      {"one missing", ".rar", "", true},
      {"one foreign", ".cab", "OtherArchiver", true},
      {"letter case ignored", ".zip", "parveldeskfiletype", false},
      {"last row checked", ".z", "", true},
  };
  for (const auto& c : cases) {
    FakeBackend backend;
    backend.TieAll(kDeskFileType);
    // Set after TieAll, so it overrides one tie and leaves the other twelve with the program.
    if (c.extension) backend.ties[c.extension] = c.fileType;
    CFileAssociations associations(backend, "/opt/parvel/ParvelDesk");
    EXPECT_EQ(associations.AreAssociationsMissing(), c.missing) << c.name;
  }
}

TEST(FileAssociations, RegisteringTiesEveryExtensionWithTheSkinsIcon) {
  // The toolbar row is 3 in both rounds: a given 0 falls back to it, while a given 2 is used as it
  // is.
  for (const auto& [given, used] : std::vector<std::pair<int, int>>{{0, 3}, {2, 2}}) {
    FakeBackend backend;
    // Before registering, .rar belongs to another program and the other extensions to none, so
    // both kinds must be taken over.
    backend.ties[".rar"] = "OtherArchiver";
    CFileAssociations associations(backend, "/opt/parvel/ParvelDesk");
    EXPECT_EQ(associations.RegisterAssociations(given, 3), 1);
    // Comparing the whole vector also shows that the file type is registered once, not once per
    // extension.
    EXPECT_EQ(backend.registered,
              std::vector<std::string>{"Open with Parvel Quendar v10|/opt/parvel/ParvelDesk|" + std::to_string(used)});
    EXPECT_FALSE(associations.AreAssociationsMissing());
    EXPECT_EQ(backend.notified, 1);
  }
}

TEST(FileAssociations, TheStartsCheckAsksOnlyAfterTheFirstRun) {
  const struct {
    const char* name;
    bool firstRun;
    bool foreign;
    int answer;  // 1 Yes, 2 No
    int asked;
    bool registered;
  } cases[] = {
      {"first run takes them unasked", true, true, 2, 0, true},
      {"later run, Yes", false, true, 1, 1, true},
      {"later run, No", false, true, 2, 1, false},
      {"nothing missing", false, false, 2, 0, false},
  };
  for (const auto& c : cases) {
    FakeBackend backend;
    backend.TieAll(c.foreign ? "OtherArchiver" : kDeskFileType);
    CFileAssociations associations(backend, "/p/ParvelDesk");
    COptionsValues options;
    int asked = 0;
    EXPECT_EQ(associations.CheckFirstRun(c.firstRun, options,
                                         [&] {
                                           ++asked;
                                           return c.answer;
                                         }),
              0);
    EXPECT_EQ(asked, c.asked) << c.name;
    EXPECT_EQ(!backend.registered.empty(), c.registered) << c.name;
    // The flag tells what the check found, so it stays true even where the extensions were
    // registered afterwards.
    EXPECT_EQ(associations.AssociationsMissing(), c.foreign) << c.name;
    // Fresh options hold 0 here, so a 1 can come only from the first run's defaults.
    EXPECT_EQ(options.ShellCntxMenusUsage, c.firstRun ? 1 : 0) << c.name;
    EXPECT_EQ(options.ShellCntxShowIconswMenus, c.firstRun ? 1 : 0) << c.name;
  }
}

TEST(FileAssociations, FirstRunShellMenuValuesSurviveTheSaveAtExit) {
  {
    // The block ends the life of this store before the next one loads, so the values checked at
    // the end come from what was saved.
    COptionsStore options;
    ASSERT_NE(options.Load(), 0);
    FakeBackend backend;
    CFileAssociations associations(backend, "/p/ParvelDesk");
    // Starts from the opposite of the default, so the 0 read later shows that the first run
    // overwrote it.
    options.ShellCntxCascadeMenus = 1;
    associations.CheckFirstRun(true, options, [] { return 2; });
    ASSERT_TRUE(WriteShellMenuValues(options));
    // Read at once, as the file-manager menu does while the program runs.
    CRegistryAccess registry;
    const std::string key = std::string(COptionsStore::kProgramKey) + "\\Settings\\ShellCntxMenuOptions";
    // The value comes back as raw bytes, lowest first, so 1 is 01 00 00 00. The explicit length 4
    // is needed because the string would otherwise end at the first zero byte.
    EXPECT_EQ(registry.ReadValue(HKEY_CURRENT_USER, key, "ShellCntxMenusUsage", REG_DWORD), std::string("\1\0\0\0", 4));
    EXPECT_EQ(registry.ReadValue(HKEY_CURRENT_USER, key, "ShellCntxCascadeMenus", REG_DWORD), std::string(4, '\0'));
    // Saves after the direct write: the options must carry the same five values, or this would put
    // older ones back.
    ASSERT_NE(options.Save(), 0);
  }
  COptionsStore next;
  ASSERT_NE(next.Load(), 0);
  EXPECT_EQ(next.ShellCntxMenusUsage, 1);
  EXPECT_EQ(next.ShellCntxCascadeMenus, 0);
  EXPECT_EQ(next.ShellCntxShowIconswMenus, 1);
  EXPECT_EQ(next.ShellCntxUseAddMenuItem1, 1);
  EXPECT_EQ(next.ShellCntxUseAddMenuItem2, 1);
}

// The real desktop files in the scratch XDG folders, read back by the desktop's own tools.
TEST(FileAssociations, TheDesktopOpensEveryTypeWithTheProgramAfterRegistering) {
  PARVEL_REQUIRE_TOOL("xdg-mime");
  PARVEL_REQUIRE_TOOL("desktop-file-validate");
  // rfind with position 0 tests for a prefix. The assertion stops the test before anything is
  // written if the data folder is not inside the scratch folder.
  ASSERT_EQ(safefs::DataHome().rfind(parvel_test::ScratchDir(), 0), 0u);
  DesktopAssociationBackend backend;
  // The blank in the folder name is deliberate: the Exec line must keep the path together, and
  // ParseExec below has to return it as one word.
  const std::string program = parvel_test::ScratchDir() + "/Parvel Quendar/ParvelDesk";
  CFileAssociations associations(backend, program);
  EXPECT_TRUE(associations.AreAssociationsMissing());
  associations.RegisterAssociations(0, 2);
  EXPECT_FALSE(associations.AreAssociationsMissing());

  const std::string entry = shell::DesktopEntryPathOf(kDeskFileType);
  std::string output;
  EXPECT_EQ(parvel_test::RunTool({"desktop-file-validate", entry}, &output), 0) << output;
  const shell::DesktopKeys keys = shell::ReadDesktopEntry(entry);
  EXPECT_EQ(shell::ParseExec(shell::FindKey(keys, "Exec"), "/d/a.zip"),
            (std::vector<std::string>{program, "/d/a.zip"}));
  // The entry's Name is kOpenWithText without its leading "Open with ".
  EXPECT_EQ(shell::FindKey(keys, "Name"), "Parvel Quendar v10");
  for (const char* type : {"application/zip", "application/vnd.rar", "application/x-lha", "application/x-arc"}) {
    output.clear();
    EXPECT_EQ(parvel_test::RunTool({"xdg-mime", "query", "default", type}, &output), 0) << type;
    // The tool prints the name of the default desktop entry followed by a line break, so the file
    // type name doubles as the entry's file name.
    EXPECT_EQ(output, std::string(kDeskFileType) + ".desktop\n") << type;
  }

  // Another program takes over .rar: the next check finds it; registering takes it back.
  ASSERT_TRUE(shell::RegisterFileType("OtherArchiver", "Other", "/usr/bin/other", "%1", "", 0));
  ASSERT_TRUE(shell::AssociateExtension(".rar", "OtherArchiver", ""));
  // One foreign extension out of thirteen is enough for the check to report a loss.
  EXPECT_TRUE(associations.AreAssociationsMissing());
  associations.RegisterAssociations(0, 0);
  EXPECT_FALSE(associations.AreAssociationsMissing());
}

}  // namespace
