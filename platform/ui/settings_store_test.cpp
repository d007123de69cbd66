/*
 * Checks the profile functions against the real registry store: where values land, when the
 * default is given, what a deletion takes along and how a damaged store file is handled. The
 * fixture sets the application name first because the default program key ends in it. Most tests
 * write and read through the profile functions, and two go to the store itself to see its paths or
 * its file.
 */
#include "platform/ui/settings_store.h"

#include <QCoreApplication>

#include <fstream>
#include <iterator>

#include "platform/registry/registry_store.h"
#include "platform/ui/testing/qt_test_app.h"

namespace parvel_ui {
namespace {

class SettingsStoreTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    QCoreApplication::setApplicationName("Settings Test");
  }
};

TEST_F(SettingsStoreTest, ValuesLiveUnderTheProgramsKeyInTheRegistryStore) {
  EXPECT_EQ(ProfileKey(), "HKEY_CURRENT_USER\\Software\\Parvel\\Settings Test");
  ASSERT_TRUE(WriteProfileInt("Settings\\OptionsPanels", "CurrentWinXPThemeUsed", 3));
  ASSERT_TRUE(WriteProfileString("1177", "WP0096", "44;0;1"));
  ASSERT_TRUE(WriteProfileInt("Settings", "Negative", -2));

  registry::Value value;
  // Reads past the profile functions with the path spelled out, so an error in building the path
  // can't cancel itself out between write and read.
  ASSERT_EQ(registry::Store().GetValue("HKEY_CURRENT_USER\\Software\\Parvel\\Settings Test\\Settings\\OptionsPanels",
                                       "CurrentWinXPThemeUsed", &value),
            registry::kOk);
  EXPECT_EQ(value, registry::Value::Dword(3));
  // Names compare without case, as the registry's do.
  EXPECT_EQ(GetProfileInt("settings\\optionspanels", "currentwinxpthemeused", 0), 3);
  EXPECT_EQ(GetProfileString("1177", "WP0096"), "44;0;1");
  // The value was stored as an unsigned DWORD and has to come back with its sign.
  EXPECT_EQ(GetProfileInt("Settings", "Negative", 0), -2);
}

TEST_F(SettingsStoreTest, ProgramKeyCanBeSetToTheOptionsStoresKey) {
  SetProgramKey("Software\\Parvel\\Parvel Quendar v10");
  EXPECT_EQ(ProfileSectionKey("Settings"), "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings");
  // An empty key counts as none set, which brings back the default path and leaves no override
  // behind in the process-wide state.
  SetProgramKey("");
  EXPECT_EQ(ProfileKey(), "HKEY_CURRENT_USER\\Software\\Parvel\\Settings Test");
}

TEST_F(SettingsStoreTest, MissingOrMistypedValuesGiveTheDefault) {
  EXPECT_EQ(GetProfileInt("Settings", "Nothing", 7), 7);
  EXPECT_EQ(GetProfileString("Settings", "Nothing", "none"), "none");
  ASSERT_TRUE(WriteProfileString("Settings", "Text", "12"));
  // The text "12" is not parsed as a number; the stored type alone decides, so the default 5 comes
  // back.
  EXPECT_EQ(GetProfileInt("Settings", "Text", 5), 5);
  ASSERT_TRUE(WriteProfileInt("Settings", "Number", 12));
  EXPECT_EQ(GetProfileString("Settings", "Number", "x"), "x");
}

TEST_F(SettingsStoreTest, DeletingASectionTakesItsSubKeysAndLeavesTheRest) {
  ASSERT_TRUE(WriteProfileInt("Settings\\WarningMessageBoxes", "A", 1));
  ASSERT_TRUE(WriteProfileInt("Settings\\WarningMessageBoxes\\Deeper", "B", 1));
  ASSERT_TRUE(WriteProfileInt("Settings", "Kept", 4));
  EXPECT_TRUE(DeleteProfileSection("Settings\\WarningMessageBoxes"));
  EXPECT_EQ(GetProfileInt("Settings\\WarningMessageBoxes", "A", 0), 0);
  EXPECT_EQ(GetProfileInt("Settings\\WarningMessageBoxes\\Deeper", "B", 0), 0);
  EXPECT_EQ(GetProfileInt("Settings", "Kept", 0), 4);
  // The section is already gone by now, and deleting it again still counts as success.
  EXPECT_TRUE(DeleteProfileSection("Settings\\WarningMessageBoxes"));
}

TEST_F(SettingsStoreTest, DamagedStoreIsKeptAsideAndWritesGoOn) {
  // Used to learn the path of the store's file; the profile functions make their own Store
  // objects.
  registry::Store store;
  ASSERT_TRUE(WriteProfileInt("Settings", "Kept", 4));
  // Opening with "w" empties the file, so the 4 written above is lost and the next read can give
  // only its default, 9.
  FILE* file = fopen(store.file().c_str(), "w");
  ASSERT_NE(file, nullptr);
  fputs("not a registry file\n", file);
  fclose(file);
  EXPECT_EQ(GetProfileInt("Settings", "Kept", 9), 9);
  // Writing over the damaged file has to succeed and leave a readable store, which the read of 5
  // confirms.
  EXPECT_TRUE(WriteProfileInt("Settings", "Kept", 5));
  EXPECT_EQ(GetProfileInt("Settings", "Kept", 9), 5);
  const auto notice = registry::TakeSetAsideNotice();
  ASSERT_TRUE(notice);
  std::ifstream kept(notice->keptAs);
  // The file set aside must hold the damaged content unchanged, down to the line end.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a registry file\n");
}

}  // namespace
}  // namespace parvel_ui
