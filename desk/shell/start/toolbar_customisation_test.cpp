/*
 * Exercises CToolbarCustomisation through a real registry store: edits are saved, read by a second
 * object and compared, and stored texts are planted to see which of them Load accepts. One test
 * works on a store file of its own and compares the saved file byte for byte.
 */
#include "desk/shell/start/toolbar_customisation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_env.h"

namespace {

// Spelled out in full and not taken from the program's constants, so a changed key makes these
// tests fail.
constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings\\ToolbarButtons";

bool AnyKnown(int) { return true; }

TEST(ToolbarCustomisation, ArrangementSurvivesARestartAndDefaultsAreNotStored) {
  {
    CToolbarCustomisation buttons;
    buttons.Load(AnyKnown);
    EXPECT_EQ(buttons.Buttons(0), CToolbarCustomisation::DefaultButtons(0));
    // The id goes in behind 1691, and the Move below brings it to the front, which gives the order
    // expected in the stored text.
    EXPECT_TRUE(buttons.Add(0, 57601, 1));
    EXPECT_FALSE(buttons.Add(0, 57601, 0)) << "a toolbar carries a command once";
    EXPECT_TRUE(buttons.Move(0, 1, 0));
    // Index 3 is the last of the four default buttons, so 812, 814 and 815 remain.
    EXPECT_TRUE(buttons.Remove(2, 3));
    while (!buttons.Buttons(1).empty()) buttons.Remove(1, 0);
    buttons.options.largeIcons = false;
    buttons.Save();
  }
  registry::Store store;
  registry::Value value;
  EXPECT_EQ(store.GetValue(kKey, "Main", &value), registry::kOk);
  EXPECT_EQ(value.text, "57601,1691,1692,1693,1694,1703,1695,1696");
  CToolbarCustomisation again;
  again.Load(AnyKnown);
  EXPECT_EQ(again.Buttons(0).front(), 57601);
  EXPECT_TRUE(again.Buttons(1).empty()) << "an emptied toolbar stays empty";
  EXPECT_EQ(again.Buttons(2), (std::vector<int>{812, 814, 815}));
  EXPECT_FALSE(again.options.largeIcons);
  again.Reset(0);
  again.Save();
  // Saving a default arrangement removes the value written by the first save.
  EXPECT_EQ(store.GetValue(kKey, "Main", &value), registry::kNotFound);
}

TEST(ToolbarCustomisation, AStoredListThatCannotBeTrustedGivesTheDefault) {
  const struct {
    const char* stored;
    bool usable;
  } cases[] = {
      {"1691,1692", true},  {"", true},    {"1691,,1692", false}, {"1691,x", false},
      {"1691,1691", false}, {"-5", false}, {"99999", false},      {"1691 ,1692", false},
  };
  registry::Store store;
  for (const auto& c : cases) {
    store.SetString(kKey, "Main", c.stored);
    CToolbarCustomisation buttons;
    // 99999 plays the command the program does not have; all other ids count as known.
    buttons.Load([](int id) { return id != 99999; });
    // Usable is seen only as a difference from the default, so each accepted text in the table
    // must name a list other than the seven default buttons.
    const bool taken = buttons.Buttons(0) != CToolbarCustomisation::DefaultButtons(0);
    EXPECT_EQ(taken, c.usable) << c.stored;
  }
}

TEST(ToolbarCustomisation, EditsOutsideTheListChangeNothing) {
  CToolbarCustomisation buttons;
  const auto before = buttons.Buttons(2);
  // Toolbar 2 has four buttons, so index 4 is the first one outside it, and toolbar 3 does not
  // exist.
  EXPECT_FALSE(buttons.Remove(2, 4));
  EXPECT_FALSE(buttons.Remove(3, 0));
  EXPECT_FALSE(buttons.Move(2, 0, 4));
  EXPECT_FALSE(buttons.Move(2, -1, 0));
  EXPECT_FALSE(buttons.Add(2, 0, 0));
  EXPECT_TRUE(buttons.Add(2, 57600, 99)) << "a position past the end appends";
  EXPECT_EQ(buttons.Buttons(2).back(), 57600);
  // The appended button sits at index 4; removing it must give back the starting list.
  buttons.Remove(2, 4);
  EXPECT_EQ(buttons.Buttons(2), before);
}

// An arrangement as the program has always stored it: the buttons and every option read back, and
// saving it again writes the same file.
TEST(ToolbarCustomisation, AnArrangementStoredByEarlierRunsReadsBackUnchanged) {
  const std::string written =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER]\n\n"
      "[HKEY_CURRENT_USER\\Software]\n\n"
      "[HKEY_CURRENT_USER\\Software\\Parvel]\n\n"
      "[HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10]\n\n"
      "[HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings]\n\n"
      "[HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings\\ToolbarButtons]\n"
      "\"Main\"=\"1692,1691\"\n"
      "\"LargeIcons\"=dword:00000000\n"
      "\"ShowScreenTips\"=dword:00000000\n"
      "\"ShowShortcutsInScreenTips\"=dword:00000001\n\n"
      "; end of the Parvel settings\n";
  const std::string file = parvel_test::ScratchDir() + "/old-toolbars.reg";
  parvel_test::WriteFile(file, written);
  CToolbarCustomisation buttons{registry::Store(file)};
  buttons.Load(AnyKnown);
  EXPECT_EQ(buttons.Buttons(0), (std::vector<int>{1692, 1691}));
  // The text has no "ZIP" value, so that toolbar falls back to its default.
  EXPECT_EQ(buttons.Buttons(1), CToolbarCustomisation::DefaultButtons(1));
  // Each option is stored as the opposite of its default, so one that was not read would show.
  EXPECT_EQ(buttons.options, (ToolbarButtonOptions{false, false, true}));

  // With the old file gone, the text compared below can come only from Save and not from a file
  // left untouched.
  std::filesystem::remove(file);
  buttons.Save();
  EXPECT_EQ(parvel_test::ReadFile(file), written);
}

}  // namespace
