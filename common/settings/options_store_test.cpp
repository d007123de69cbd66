/*
 * Checks the options store against real settings files: names, types and defaults as stored, the
 * round trip through Load and Save, the run counter, folder slots, the autostart entry, and failed
 * or damaged storage. Most tests put values into the registry store directly, let a COptionsStore
 * load them, and read the results back through a separate registry::Store. The expectations assume
 * that a test begins with empty settings. The run counter and the flag for a reported failure are
 * process-wide, so they outlast the store objects.
 */
#include "common/settings/options_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "common/utility/utility_kit_paths.h"
#include "testing/test_env.h"

namespace fs = std::filesystem;

namespace {

// Spelled out instead of being built from kProgramKey, so that a changed key fails here.
const std::string kSettings = "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings\\";

// The stored names, types and defaults: the settings other programs and earlier runs depend on.
// Texts marked "<home>", "<cwd>" and "<tmp>" default to those folders.
struct Stored {
  const char* section;
  const char* name;
  // The alternative held also fixes the stored type: int means a DWORD, text means a string value.
  std::variant<int, const char*> fallback;
};
// Written independently of the binding tables in the store, so a renamed value, a changed type or
// a changed default makes a test fail. "Runtimes" has no row because every successful Save raises
// it; the tests check it by itself.
const Stored kStored[] = {
    {"OptionsPanels", "ArchiveType", 4096},
    {"OptionsPanels", "CompressionAlg", 0},
    {"OptionsPanels", "MaskPasswrd", 0},
    {"OptionsPanels", "MaskPasswrdChosen", 0},
    {"OptionsPanels", "ZipRecursive", 1},
    {"OptionsPanels", "OpenViewFileMode", 257},
    {"OptionsPanels", "EncryptionUsed", 0},
    {"OptionsPanels", "CurrentWinXPThemeUsed", 0},
    {"OptionsPanels", "ForceDosNames", 0},
    {"OptionsPanels", "BoostCompressionWithEnhancedDeflate", 0},
    {"OptionsPanels", "AddFilesValueMode", 0},
    {"OptionsPanels", "AddFilesIndexInCombo", 1},
    {"OptionsPanels", "CompressionValueMode", 7},
    {"OptionsPanels", "CompressionIndexInCombo", 2},
    {"OptionsPanels", "AddFilesActionValueMode", 4},
    {"OptionsPanels", "AddFilesActionIndexInCombo", 0},
    {"OptionsPanels", "ListViewExtendedFlags", 33},
    {"OptionsPanels", "CurrentToolbarId", 0},
    {"OptionsPanels", "ShowTextUnderCurrentToolbar", 1},
    {"OptionsPanels", "EnableToolbarsCustomization", 1},
    {"OptionsPanels", "Last_NewZip_Folder", "<home>"},
    {"OptionsPanels", "Last_OpenZip_Folder", "<home>"},
    {"OptionsPanels", "Last_FavZip_Folder", "<home>"},
    {"StartUpOptions", "OstrelSFXSkinModeID", 1},
    {"StartUpOptions", "OstrelSFXSkinOptRecreateFolders", 1},
    {"StartUpOptions", "OstrelSFXSkinOptOverwriteFiles", 0},
    {"StartUpOptions", "OstrelSFXSkinFileToBeLaunched", ""},
    {"StartUpOptions", "SaveSettingsOnExit", 1},
    {"StartUpOptions", "StartUpCheckShowDlg", 1},
    {"StartUpOptions", "StartUpMode", 21},
    {"StartUpOptions", "StartUpShowSplashScreenDlg", 1},
    {"StartUpOptions", "MorvintelFullFilePath", ""},
    {"StartUpOptions", "HalvoricFullFilePath", ""},
    {"PromptDialogOptions", "PromptOnZipCommand", 1},
    {"PromptDialogOptions", "PromptOnViewCommand", 1},
    {"AutoStartOptions", "AnimateTrayIcon", 0},
    {"AutoStartOptions", "AutoLoadAtStartUp", 0},
    {"AutoStartOptions", "AlwaysMinimizeToTrayIcon", 0},
    {"AutoStartOptions", "AlwaysOpenZipFilesInNewInstance", 0},
    {"ExtractionOptions", "ExtractFilesMode", 768},
    {"ExtractionOptions", "ExtractRecurseFlag", 1},
    {"ExtractionOptions", "ExtractRecreateFolders", 1},
    {"ExtractionOptions", "ExtractOpenUnZipFolder", 1},
    {"ExtractionOptions", "ExtractOverWriteFilesMode", 0},
    {"ExtractionOptions", "ExtractFilesFilterString", ""},
    {"ShellCntxMenuOptions", "ShellCntxMenusUsage", 0},
    {"ShellCntxMenuOptions", "ShellCntxShowIconswMenus", 0},
    {"ShellCntxMenuOptions", "ShellCntxCascadeMenus", 0},
    {"ShellCntxMenuOptions", "ShellCntxUseAddMenuItem1", 1},
    {"ShellCntxMenuOptions", "ShellCntxUseAddMenuItem2", 1},
    {"ShellCntxMenuOptions", "ShellCntxUseAddMenuItem3", 1},
    {"ShellCntxMenuOptions", "ShellCntxUseExtractionMenuItem1", 1},
    {"ShellCntxMenuOptions", "ShellCntxUseExtractionMenuItem2", 1},
    {"ShellCntxMenuOptions", "ShellCntxUseExtractionMenuItem3", 1},
    {"MultiVolumeOptions", "UseMVolSettings", 0},
    {"MultiVolumeOptions", "MVolFormatMedia", 0},
    {"MultiVolumeOptions", "MVolLowFormatMedia", 0},
    {"MultiVolumeOptions", "MVolWipeMediaFlag", 0},
    {"MultiVolumeOptions", "MVolForceZipCDUpFront", 0},
    {"MultiVolumeOptions", "MVolUsePredefinedSize", 1},
    {"MultiVolumeOptions", "MVolCreateMVZipFilesOnRemovable", 1},
    {"MultiVolumeOptions", "MVolUserCustomSize", ""},
    {"LastDefaultOptions", "LastKnownRelPath", ""},
    {"LastDefaultOptions", "LastCopyMoveToFolder", "<cwd>"},
    {"LastDefaultOptions", "LastFileViewAssociatedProgram", ""},
    {"DefaultFolderOptions", "DefaultTmpFldr", "<tmp>"},
    {"DefaultFolderOptions", "DefaultArcFldr", "<cwd>"},
    {"DefaultFolderOptions", "DefaultExtrFldr", "<cwd>"},
    {"DefaultFolderOptions", "FolderIndxID0", 0},
    {"DefaultFolderOptions", "FolderIndxID1", 1},
    {"DefaultFolderOptions", "FolderIndxID2", 2},
    {"DefaultFolderOptions", "FolderLastUsed0", 0},
    {"DefaultFolderOptions", "FolderLastUsed1", 0},
    {"DefaultFolderOptions", "FolderLastUsed2", 0},
    {"DefaultFolderOptions", "LastUsedFolderPath0", ""},
    {"DefaultFolderOptions", "LastUsedFolderPath1", ""},
    {"DefaultFolderOptions", "LastUsedFolderPath2", ""},
    {"DefaultFolderOptions", "AlwaysUseFolderPath0", ""},
    {"DefaultFolderOptions", "AlwaysUseFolderPath1", ""},
    {"DefaultFolderOptions", "AlwaysUseFolderPath2", ""},
};

registry::Value Expected(const Stored& stored) {
  if (const int* number = std::get_if<int>(&stored.fallback))
    return registry::Value::Dword(static_cast<std::uint32_t>(*number));
  const std::string text = std::get<const char*>(stored.fallback);
  // The marks are resolved when the test runs, from the same sources Load uses, so the table holds
  // no folder of one machine.
  if (text == "<home>") return registry::Value::String(getenv("HOME"));
  if (text == "<cwd>") return registry::Value::String(fs::current_path().string());
  if (text == "<tmp>") return registry::Value::String(getenv("TMPDIR"));
  return registry::Value::String(text);
}

// A value of the same type that differs from the default.
registry::Value Changed(const Stored& stored) {
  // Adding 3 gives a value unlike the default for every number in the table: 0 becomes 3, 1
  // becomes 4 and 4096 becomes 4099. It also goes beyond 0 and 1, so a flag squeezed into a bool
  // on the way would be noticed.
  if (const int* number = std::get_if<int>(&stored.fallback))
    return registry::Value::Dword(static_cast<std::uint32_t>(*number + 3));
  // The value's own name is part of the text, so two members bound to each other's names would
  // show.
  return registry::Value::String(std::string("/changed/") + stored.name);
}

registry::Value StoredValue(const std::string& section, const std::string& name) {
  registry::Value value;
  // Reads through a fresh default store, so the check sees what was saved and not what a
  // COptionsStore holds in memory. The section and name are printed because the calling line is
  // the same for the whole table.
  EXPECT_EQ(registry::Store().GetValue(kSettings + section, name, &value), registry::kOk) << section << "\\" << name;
  return value;
}

}  // namespace

TEST(OptionsStore, EmptySettingsGiveEveryDefaultAndSaveWritesThem) {
  COptionsStore store;
  ASSERT_EQ(store.Load(), 1) << store.ErrorText();
  // Load found no counter, which gives 0; the Save below makes it 1 both in memory and in the
  // file.
  EXPECT_EQ(COptionsStore::Runtimes(), 0);
  ASSERT_EQ(store.Save(), 1) << store.ErrorText();
  EXPECT_EQ(COptionsStore::Runtimes(), 1);

  EXPECT_EQ(StoredValue("OptionsPanels", "Runtimes"), registry::Value::Dword(1));
  // Save writes values that still equal their defaults too, so every row must now exist.
  for (const Stored& stored : kStored)
    EXPECT_EQ(StoredValue(stored.section, stored.name), Expected(stored)) << stored.name;

  COptionsStore again;
  ASSERT_EQ(again.Load(), 1);
  // The casts select the comparison of the value part, which covers all its members, including
  // those without a row in kStored. The second store got its values from the file, the first from
  // the defaults.
  EXPECT_TRUE(static_cast<const COptionsValues&>(again) == static_cast<const COptionsValues&>(store));
}

TEST(OptionsStore, EveryStoredValueIsLoadedAndSavedBack) {
  registry::Store registry_store;
  // Writes each row with its changed value before any options store exists, so Load can get these
  // values only from the registry.
  for (const Stored& stored : kStored)
    ASSERT_EQ(registry_store.SetValue(kSettings + stored.section, stored.name, Changed(stored)), registry::kOk);
  ASSERT_EQ(registry_store.SetDword(kSettings + "OptionsPanels", "Runtimes", 41), registry::kOk);

  COptionsStore store;
  ASSERT_EQ(store.Load(), 1);
  EXPECT_EQ(COptionsStore::Runtimes(), 41);
  // The default 1 plus 3.
  EXPECT_EQ(store.ZipRecursive, 4);
  EXPECT_EQ(store.DefaultTmpFldr, "/changed/DefaultTmpFldr");
  EXPECT_EQ(store.folder_slots[2].always_use, "/changed/AlwaysUseFolderPath2");
  // AutoLoadAtStartUp was loaded as 3, so this Save also has to write the autostart entry to
  // succeed.
  ASSERT_EQ(store.Save(), 1) << store.ErrorText();

  EXPECT_EQ(StoredValue("OptionsPanels", "Runtimes"), registry::Value::Dword(42));
  // Compares with the changed values again: a member that is loaded but not saved, or saved under
  // another name, fails with its name printed.
  for (const Stored& stored : kStored)
    EXPECT_EQ(StoredValue(stored.section, stored.name), Changed(stored)) << stored.name;
}

TEST(OptionsStore, UnknownAndMistypedValuesKeepDefaults) {
  registry::Store registry_store;
  // A string where a DWORD belongs. If the text were converted, ZipRecursive would become 0 and
  // not keep its default 1.
  ASSERT_EQ(registry_store.SetString(kSettings + "OptionsPanels", "ZipRecursive", "0"), registry::kOk);
  ASSERT_EQ(registry_store.SetDword(kSettings + "StartUpOptions", "MorvintelFullFilePath", 5), registry::kOk);
  ASSERT_EQ(registry_store.SetDword(kSettings + "OptionsPanels", "SomethingNewer", 9), registry::kOk);
  // Differs from the bound names only in case, in both the section and the value name.
  ASSERT_EQ(registry_store.SetDword(kSettings + "optionspanels", "compressionvaluemode", 9), registry::kOk);

  COptionsStore store;
  ASSERT_EQ(store.Load(), 1);
  EXPECT_EQ(store.ZipRecursive, 1);
  EXPECT_EQ(store.MorvintelFullFilePath, "");
  EXPECT_EQ(store.CompressionValueMode, 9) << "names match ignoring case";
  ASSERT_EQ(store.Save(), 1);
  // Save writes only the names in its tables, so a value it does not know must outlast it.
  EXPECT_EQ(StoredValue("OptionsPanels", "SomethingNewer"), registry::Value::Dword(9)) << "other values stay";
}

TEST(OptionsStore, PasswordsAreMaskedUntilTheUserChoosesOtherwise) {
  const struct {
    int stored;  // "MaskPasswrd" as an earlier run left it
    int chosen;  // -1: no "MaskPasswrdChosen" stored
    bool masked;
  } cases[] = {{0, -1, true}, {0, 0, true}, {1, -1, true}, {0, 1, false}, {1, 1, true}};
  // The cases use the same two values in turn, so each one has to set or remove both of them.
  for (const auto& c : cases) {
    registry::Store registry_store;
    ASSERT_EQ(registry_store.SetDword(kSettings + "OptionsPanels", "MaskPasswrd", c.stored), registry::kOk);
    // Needed for the -1 cases, or the choice stored by an earlier round would still be there. The
    // result is not checked, since at first there is nothing to delete.
    registry_store.DeleteValue(kSettings + "OptionsPanels", "MaskPasswrdChosen");
    if (c.chosen >= 0) {
      ASSERT_EQ(registry_store.SetDword(kSettings + "OptionsPanels", "MaskPasswrdChosen", c.chosen), registry::kOk);
    }
    COptionsStore store;
    ASSERT_EQ(store.Load(), 1);
    EXPECT_EQ(store.MasksPasswords(), c.masked) << c.stored << "/" << c.chosen;
  }

  // An unmasking the user chose outlasts the run.
  COptionsStore store;
  ASSERT_EQ(store.Load(), 1);
  // The last case left both values at 1, so passwords are masked here. Asking for false differs
  // from that and sets MaskPasswrd to 0 with MaskPasswrdChosen 1, the one stored pair in the cases
  // above that unmasks.
  store.ChooseMaskPasswords(false);
  ASSERT_EQ(store.Save(), 1);
  COptionsStore again;
  ASSERT_EQ(again.Load(), 1);
  EXPECT_FALSE(again.MasksPasswords());
  // Differs from the loaded state, so MaskPasswrd turns to 1; the choice made before stays marked.
  again.ChooseMaskPasswords(true);
  EXPECT_TRUE(again.MasksPasswords());
  EXPECT_EQ(again.MaskPasswrd, 1);
}

TEST(OptionsStore, RunCounterRisesOnEverySave) {
  for (int expected = 1; expected <= 3; ++expected) {
    COptionsStore store;
    ASSERT_EQ(store.Load(), 1);
    // Each round loads what the round before saved: 0, then 1, then 2.
    EXPECT_EQ(COptionsStore::Runtimes(), expected - 1);
    ASSERT_EQ(store.Save(), 1);
    EXPECT_EQ(COptionsStore::Runtimes(), expected);
  }
  COptionsStore twice;
  twice.Load();
  twice.Save();
  twice.Save();
  // The loop ended at 3 and the two saves add one each. The second needs no Load in between,
  // because Save counts on from the process-wide number.
  EXPECT_EQ(StoredValue("OptionsPanels", "Runtimes"), registry::Value::Dword(5));
}

TEST(OptionsStore, FolderSlotsKeepAtMost275Characters) {
  registry::Store registry_store;
  ASSERT_EQ(
      registry_store.SetString(kSettings + "DefaultFolderOptions", "LastUsedFolderPath1", "/" + std::string(399, 'a')),
      registry::kOk);
  // 274 letters and then two-byte characters: the cut falls between characters, not inside one.
  std::string wide = "/" + std::string(273, 'b');
  // Each is one character of two bytes, so counting bytes and counting characters give different
  // cuts.
  for (int i = 0; i < 10; ++i) wide += "\xC3\xBC";
  ASSERT_EQ(registry_store.SetString(kSettings + "DefaultFolderOptions", "AlwaysUseFolderPath0", wide), registry::kOk);

  COptionsStore store;
  ASSERT_EQ(store.Load(), 1);
  // The slash and 274 letters make 275 characters; the other 125 letters are dropped.
  EXPECT_EQ(store.folder_slots[1].last_used, "/" + std::string(274, 'a'));
  // The slash and 273 letters are 274 characters, so just one two-byte character still fits: 275
  // characters in 276 bytes.
  EXPECT_EQ(store.folder_slots[0].always_use, "/" + std::string(273, 'b') + "\xC3\xBC");

  store.SetFolderSlot(2, 1, "/home/ann/added");
  store.SetFolderSlot(1, 0, "/srv/extract");
  // A null path switches slot 1 to its last-used folder and leaves both of its folders as they
  // were; the expectations below check the flag and the two texts.
  store.SetFolderSlot(1, 1, nullptr);
  // The first numbers beyond either end, 3 and -1, must be ignored without touching a slot.
  store.SetFolderSlot(3, 1, "/ignored");
  store.SetFolderSlot(-1, 1, "/ignored");
  EXPECT_EQ(store.folder_slots[2].id, 2);
  EXPECT_EQ(store.folder_slots[2].use_last, 1);
  EXPECT_EQ(store.folder_slots[2].last_used, "/home/ann/added");
  EXPECT_EQ(store.folder_slots[1].always_use, "/srv/extract");
  EXPECT_EQ(store.folder_slots[1].use_last, 1);
  EXPECT_EQ(store.folder_slots[1].last_used, "/" + std::string(274, 'a'));
  store.SetFolderSlot(0, 0, ("/" + std::string(300, 'c')).c_str());
  // The bytes can be counted here because every character is a single byte: 301 are cut to 275.
  EXPECT_EQ(store.folder_slots[0].always_use.size(), 275u);
}

TEST(OptionsStore, SessionPasswordAndLastArchiveStayInMemory) {
  COptionsStore store;
  store.Load();
  store.SetSessionPassword("s3cret-Pa55");
  store.SetLastOpenedArchive("/home/ann/last-opened.zip");
  // Must leave the path set just before in place.
  store.SetLastOpenedArchive(nullptr);
  EXPECT_EQ(store.SessionPassword(), "s3cret-Pa55");
  EXPECT_EQ(store.LastOpenedArchive(), "/home/ann/last-opened.zip");
  ASSERT_EQ(store.Save(), 1);
  // Searches the whole settings file, so the texts would be found under whatever name they had
  // been saved.
  const std::string file = parvel_test::ReadFile(registry::Store::DefaultFile());
  EXPECT_EQ(file.find("s3cret"), std::string::npos);
  EXPECT_EQ(file.find("last-opened"), std::string::npos);

  // A second store in the same process plays the next run; it shares only the settings file and
  // the process-wide counter with the first.
  COptionsStore next_run;
  next_run.Load();
  EXPECT_EQ(next_run.SessionPassword(), "");
  EXPECT_EQ(next_run.LastOpenedArchive(), "");
  store.SetSessionPassword("");
  EXPECT_EQ(store.SessionPassword(), "");
}

TEST(OptionsStore, StartAtLoginIsAnAutostartEntry) {
  const std::string entry = std::string(getenv("XDG_CONFIG_HOME")) + "/autostart/parvel-quendar-v10.desktop";
  EXPECT_EQ(AutostartEntryPath(), entry);
  COptionsStore store;
  store.Load();
  store.AutoLoadAtStartUp = 1;
  ASSERT_EQ(store.Save(), 1) << store.ErrorText();
  // Compares the whole file, so the order of the keys and the final line break count as well.
  EXPECT_EQ(parvel_test::ReadFile(entry), "[Desktop Entry]\nType=Application\nName=Parvel Quendar v10\nExec=" +
                                              CUtilityKit::GetModulePath(nullptr) + "\nTerminal=false\n");
  store.AutoLoadAtStartUp = 0;
  ASSERT_EQ(store.Save(), 1);
  EXPECT_FALSE(fs::exists(entry));
  // AutoLoadAtStartUp is still 0 and the entry is gone, so the removal meets a missing file.
  EXPECT_EQ(store.Save(), 1) << "no entry to remove is no error";
}

TEST(OptionsStore, AutostartExecQuotesThePath) {
  // The middle case needs quotes for its spaces and doubles the percent sign, which otherwise
  // starts a field code in Exec. The last goes through two rounds, quoting for Exec and then
  // escaping as a desktop entry value: one backslash becomes two and then four, and a dollar sign
  // gets one backslash that becomes two.
  const struct {
    const char* program;
    const char* exec;
  } cases[] = {
      {"/opt/parvel/ParvelDesk", "Exec=/opt/parvel/ParvelDesk\n"},
      {"/opt/my apps/Parvel 100%", "Exec=\"/opt/my apps/Parvel 100%%\"\n"},
      {"/opt/a\\b$c\"d", "Exec=\"/opt/a\\\\\\\\b\\\\$c\\\\\"d\"\n"},
  };
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(WriteAutostartEntry(c.program, &error)) << error;
    // The expected text ends with the line break, so anything added after the command would fail.
    EXPECT_NE(parvel_test::ReadFile(AutostartEntryPath()).find(c.exec), std::string::npos) << c.program;
  }
  std::string error;
  // Refused before anything is written: a line break would split the Exec line, and an empty
  // program has no absolute path.
  EXPECT_FALSE(WriteAutostartEntry("/opt/bad\nname", &error));
  EXPECT_FALSE(WriteAutostartEntry("", &error));
  EXPECT_FALSE(error.empty());
}

TEST(OptionsStore, FailedSaveIsReportedOnceAndTheRunCounterStays) {
  // An ordinary file where a folder is needed: nothing can be created below it, so the store
  // cannot write its settings. The variable is set before the options store is built.
  const std::string blocker = parvel_test::ScratchDir() + "/blocker";
  parvel_test::WriteFile(blocker, "x");
  setenv("PARVEL_CONFIG_DIR", (blocker + "/parvel").c_str(), 1);
  COptionsStore store;
  store.Load();
  testing::internal::CaptureStderr();
  // The flag that limits the report to one is never reset, so this test needs a process in which
  // no Save has failed before.
  EXPECT_EQ(store.Save(), 0);
  EXPECT_EQ(store.Save(), 0);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(store.ErrorText().empty());
  // Load found no counter, and neither failed Save may raise it.
  EXPECT_EQ(COptionsStore::Runtimes(), 0);
  EXPECT_NE(report.find("The settings could not be saved"), std::string::npos) << report;
  // The first and the last match are at the same place only if the words occur once.
  EXPECT_EQ(report.find("could not"), report.rfind("could not")) << "reported once: " << report;
}

TEST(OptionsStore, DamagedSettingsLoadDefaultsAndAreKeptAside) {
  parvel_test::WriteFile(registry::Store::DefaultFile(), "this is not a settings file\n");
  COptionsStore store;
  std::vector<std::string> statuses;
  store.SetStatusSink([&](const std::string& text) { statuses.push_back(text); });
  // Changed before Load, so the 1 expected below shows that Load put the default back and did not
  // just leave the member alone.
  store.ZipRecursive = 0;
  // Damaged settings count as a successful load of defaults, not as an error, so the user can go
  // on working.
  EXPECT_EQ(store.Load(), 1);
  EXPECT_EQ(store.ZipRecursive, 1);
  EXPECT_EQ(statuses, (std::vector<std::string>{"Loading User Settings..."}));
  const auto notice = registry::TakeSetAsideNotice();
  ASSERT_TRUE(notice);
  // The unreadable text must be kept word for word in the file the notice names.
  EXPECT_EQ(parvel_test::ReadFile(notice->keptAs), "this is not a settings file\n");
  store.ZipRecursive = 0;
  // Saving must work again after the damaged file was set aside, and the next load must find the
  // new value.
  EXPECT_EQ(store.Save(), 1);
  COptionsStore reloaded;
  EXPECT_EQ(reloaded.Load(), 1);
  EXPECT_EQ(reloaded.ZipRecursive, 0);
}

// A settings file as the program wrote it before its values were bound by tables, every value unlike
// its default: each is read into its member, and a save writes the same file again, one run later.
TEST(OptionsStore, SettingsWrittenByEarlierRunsReadBackUnchanged) {
  const std::string written =
      parvel_test::ReadFile(parvel_test::SourceDir() + "/common/settings/testdata/options_store_settings.reg");
  // Stops here if the test data was not found; an empty text would otherwise load as defaults and
  // give misleading failures below.
  ASSERT_FALSE(written.empty());
  parvel_test::WriteFile(registry::Store::DefaultFile(), written);

  COptionsStore store;
  ASSERT_EQ(store.Load(), 1) << store.ErrorText();
  EXPECT_EQ(COptionsStore::Runtimes(), 42);
  EXPECT_EQ(store.ArchiveType, 4099);
  EXPECT_EQ(store.OstrelSFXSkinIndex, 3);
  EXPECT_EQ(store.Last_NewZip_Folder, "/changed/Last_NewZip_Folder");
  EXPECT_EQ(store.DefaultExtrFldr, "/changed/DefaultExtrFldr");
  // The stored id is used as it is, even though it differs from the slot's position: slot 1 has
  // default 1 and is stored as 4.
  EXPECT_EQ(store.folder_slots[1].id, 4);
  EXPECT_EQ(store.folder_slots[2].last_used, "/changed/LastUsedFolderPath2");

  const std::string file = parvel_test::ScratchDir() + "/rewritten.reg";
  // Writes to a file of its own that does not exist yet, so everything in it comes from this Save
  // and nothing is carried over from the file that was read.
  COptionsStore rewritten(COptionsStore::kProgramKey, registry::Store(file));
  // Copies only the option values. This store never loads; its run count comes from the
  // process-wide counter that the Load above set to 42.
  static_cast<COptionsValues&>(rewritten) = store;
  ASSERT_EQ(rewritten.Save(), 1) << rewritten.ErrorText();
  std::string expected = written;
  const std::string runs = "\"Runtimes\"=dword:0000002a";
  ASSERT_NE(expected.find(runs), std::string::npos);
  // The counter is the one permitted difference: 0x2a is 42 and 0x2b is 43.
  expected.replace(expected.find(runs), runs.size(), "\"Runtimes\"=dword:0000002b");
  // A comparison of the full text, so a value that is missing, added or written in another form
  // fails too.
  EXPECT_EQ(parvel_test::ReadFile(file), expected);
}
