/*
 * Runs the registry class against the default store file, mostly by writing keys through one call
 * and checking them through another. The tests reuse the same program key, and one expects it to
 * be missing at its start although another creates it, so they count on not sharing stored keys.
 */
#include "common/settings/registry_access.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_env.h"

namespace {

const char* const kProgram = "Software\\Parvel\\Parvel Quendar v10";

}  // namespace

TEST(RegistryAccess, KeptKeyTakesValuesUntilClosed) {
  CRegistryAccess access;
  ASSERT_EQ(access.CreateKey(HKEY_CURRENT_USER, kProgram, false), 1);
  EXPECT_EQ(access.SetStringValue("InstallationFolder", "/opt/parvel", false), 1);
  // The null handle stands for the kept key, and the last argument then closes it, which the next
  // check depends on.
  EXPECT_EQ(access.SetDwordValue(HKEY{}, "CurrentVersion", 10, true), 1);
  EXPECT_EQ(access.SetStringValue("AfterClose", "x", false), 0) << "no key is kept any more";

  // A second object has no handles or kept key of the first, so what it reads must have come
  // through the store. The different letter case shows that names match without regard to it.
  CRegistryAccess reader;
  EXPECT_EQ(reader.ReadValue(HKEY_CURRENT_USER, "software\\parvel\\PARVEL QUENDAR V10", "installationfolder"),
            "/opt/parvel");
  // The length 4 is given because a plain literal would end at its first zero byte.
  EXPECT_EQ(reader.ReadValue(HKEY_CURRENT_USER, kProgram, "CurrentVersion", REG_DWORD), std::string("\x0a\0\0\0", 4));
  EXPECT_EQ(reader.ReadValue(HKEY_CURRENT_USER, kProgram, "CurrentVersion"), "") << "not a text";
  EXPECT_EQ(reader.ReadValue(HKEY_CURRENT_USER, kProgram, "Missing"), "");
  EXPECT_EQ(reader.ReadValue(HKEY_CURRENT_USER, "Software\\Missing", "InstallationFolder"), "");
}

TEST(RegistryAccess, OpenEnumerateAndDefaultValues) {
  CRegistryAccess access;
  HKEY cell{};
  EXPECT_EQ(access.OpenKey(HKEY_CURRENT_USER, kProgram, &cell, 0), 0) << "opening never creates";
  for (const char* name : {"Favorites", "Settings", "ComboBx"})
    ASSERT_EQ(access.WriteKeyValue(HKEY_CURRENT_USER, std::string(kProgram) + "\\" + name, "",
                                   std::string("\"") + name + "\""),
              1);

  ASSERT_EQ(access.OpenKey(HKEY_CURRENT_USER, kProgram, &cell, 0), 1);
  std::string name;
  std::vector<std::string> names;
  // Index 3, one past the three sub keys, returns 0 and ends the loop.
  for (int index = 0; access.EnumSubKey(index, cell, &name); ++index) names.push_back(name);
  // The names come in the order of creation, not of the alphabet.
  EXPECT_EQ(names, (std::vector<std::string>{"Favorites", "Settings", "ComboBx"}));
  std::string text;
  EXPECT_EQ(access.ReadDefaultValue(cell, "settings", &text, false), 1);
  EXPECT_EQ(text, "Settings");  // WriteKeyValue unquoted it
  // Mode 1 looks only at the cell; the root and the sub key play no part.
  EXPECT_EQ(access.OpenKey(HKEY_CURRENT_USER, "", &cell, 1), 0) << "closing answers 0 on success";
  EXPECT_EQ(access.EnumSubKey(0, cell, &name), 0) << "a closed handle names no key";
  // The cell still holds the old number, which is no longer open, so closing fails with 1.
  EXPECT_EQ(access.OpenKey(HKEY_CURRENT_USER, "", &cell, 1), 1);
  EXPECT_EQ(access.OpenKey(HKEY_CURRENT_USER, kProgram, &cell, 7), 0);
}

TEST(RegistryAccess, WriteKeyValueWithEmptyTextMakesOnlyTheKey) {
  CRegistryAccess access;
  EXPECT_EQ(access.WriteKeyValue(HKEY_CURRENT_USER, "\"Software\\Parvel\\Empty\"", "\"Name\"", ""), 1);
  HKEY cell{};
  // OpenKey does not unquote, so finding the key here shows that WriteKeyValue removed the quotes.
  EXPECT_EQ(access.OpenKey(HKEY_CURRENT_USER, "Software\\Parvel\\Empty", &cell, 0), 1);
  // A preset text shows that a failed read leaves the caller's string alone.
  std::string text = "unchanged";
  EXPECT_EQ(access.ReadDefaultValue(cell, "", &text, true), 0);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(access.ReadValue(HKEY_CURRENT_USER, "Software\\Parvel\\Empty", "Name"), "");
}

TEST(RegistryAccess, DeleteValuesAndKeys) {
  CRegistryAccess access;
  const std::string settings = std::string(kProgram) + "\\Settings";
  ASSERT_EQ(access.WriteKeyValue(HKEY_CURRENT_USER, settings + "\\OptionsPanels", "ArchiveType", "4096"), 1);
  // The levels in between are made as needed, so Settings ends up with two sub keys, one of them
  // with a key below it.
  ASSERT_EQ(access.WriteKeyValue(HKEY_CURRENT_USER, settings + "\\WarningMessageBoxes\\Deep", "v", "1"), 1);
  ASSERT_EQ(access.WriteKeyValue(HKEY_CURRENT_USER, std::string(kProgram) + "\\Favorites", "Favorite0", "/a.zip"), 1);

  EXPECT_EQ(access.DeleteValue(HKEY_CURRENT_USER, settings + "\\OptionsPanels", "archivetype"), 1);
  // The value is gone although the first call spelled its name in lower case.
  EXPECT_EQ(access.DeleteValue(HKEY_CURRENT_USER, settings + "\\OptionsPanels", "ArchiveType"), 0);

  EXPECT_EQ(access.DeleteKey(HKEY_CURRENT_USER, kProgram, "Settings", false), 0) << "it has sub keys";
  EXPECT_EQ(access.DeleteKey(HKEY_CURRENT_USER, kProgram, "SETTINGS", true), 1) << "success answers 1";
  EXPECT_EQ(access.DeleteKey(HKEY_CURRENT_USER, kProgram, "Settings", true), 0) << "nothing left to delete";
  HKEY cell{};
  EXPECT_EQ(access.OpenKey(HKEY_CURRENT_USER, settings, &cell, 0), 0);
  // The sibling of the deleted tree has to survive.
  EXPECT_EQ(access.OpenKey(HKEY_CURRENT_USER, std::string(kProgram) + "\\Favorites", &cell, 0), 1);

  // Takes the program key with its Favorites, while the parent stays and can still be opened
  // below.
  EXPECT_EQ(access.DeleteKey(HKEY_CURRENT_USER, "Software\\Parvel", "", true), 1) << "an empty name takes all";
  EXPECT_EQ(access.OpenKey(HKEY_CURRENT_USER, "Software\\Parvel", &cell, 0), 1);
  // A null name only asks whether there is a sub key at that index.
  EXPECT_EQ(access.EnumSubKey(0, cell, nullptr), 0);
}

// PathOf gives a non-empty path for each of these calls, so the refusal has to come from the steps
// after it.
TEST(RegistryAccess, MachineWideRootsHaveNoStore) {
  CRegistryAccess access;
  HKEY cell{};
  EXPECT_EQ(access.CreateKey(HKEY_LOCAL_MACHINE, "Software\\X", true), 0);
  EXPECT_EQ(access.WriteKeyValue(HKEY_CLASSES_ROOT, ".zip", "", "ParvelArchive"), 0);
  EXPECT_EQ(access.SetDwordValue(HKEY_LOCAL_MACHINE, "v", 1, false), 0);
  EXPECT_EQ(access.OpenKey(HKEY_CLASSES_ROOT, ".zip", &cell, 0), 0);
  EXPECT_EQ(access.DeleteKey(HKEY_LOCAL_MACHINE, "Software", "X", true), 0);
}

TEST(RegistryAccess, ADamagedStoreIsKeptAsideAndTheWriteGoesOn) {
  CRegistryAccess access;
  ASSERT_EQ(access.WriteKeyValue(HKEY_CURRENT_USER, kProgram, "v", "1"), 1);
  const std::string file = registry::Store::DefaultFile();
  // Damages the file between two writes of the same object, so the second write has to cope with
  // content that the first did not leave.
  parvel_test::WriteFile(file, "not a registry file\n");
  EXPECT_EQ(access.WriteKeyValue(HKEY_CURRENT_USER, kProgram, "v", "2"), 1);
  const auto notice = registry::TakeSetAsideNotice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(parvel_test::ReadFile(notice->keptAs), "not a registry file\n");
  EXPECT_EQ(std::string(access.ReadValue(HKEY_CURRENT_USER, kProgram, "v")), "2");
}
