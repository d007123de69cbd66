#include "desk/shell/start/main_frame_rules.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

TEST(MainFrameRules, ToolbarRowsAndOptionsPages) {
  // The last row is the table's end: past it there is no row.
  ASSERT_NE(ToolbarSkinRowAt(7), nullptr);
  EXPECT_EQ(ToolbarSkinRowAt(8), nullptr);
  EXPECT_EQ(ToolbarSkinRowAt(-1), nullptr);

  const std::pair<int, int> pages[] = {{1762, 0}, {1763, 1}, {1764, 2}, {1765, 3}, {1761, 5},
                                       {1769, 5}, {1770, 6}, {1768, 8}, {-1, -1},  {4, 4}};
  for (const auto& [command, page] : pages) EXPECT_EQ(OptionsPageForCommand(command), page) << command;
}

TEST(MainFrameRules, ThemesThatComeBackAtStart) {
  const std::pair<int, int> cases[] = {{4131, 4131}, {4133, 4133}, {4134, 4134}, {4135, 4135},
                                       {4136, 4136}, {4137, 4137}, {4138, 4138}, {4143, 4143},
                                       {4132, 4131}, {4144, 4131}, {0, 4131},    {99999, 4131}};
  for (const auto& [stored, applied] : cases) EXPECT_EQ(ThemeToApplyAtStart(stored), applied) << stored;
}

TEST(MainFrameRules, EncryptionCommandsAndTheirChecks) {
  const std::pair<int, int> values[] = {{812, 0}, {814, 1}, {816, 2}, {817, 3}, {818, 4}, {815, -1}, {820, -1}};
  for (const auto& [command, used] : values) EXPECT_EQ(EncryptionUsedForCommand(command), used) << command;
  for (int used = 0; used <= 4; ++used) {
    EXPECT_EQ(EncryptionCommandChecked(815, used), used >= 2) << used;
    EXPECT_EQ(EncryptionCommandChecked(812, used), used == 0) << used;
    EXPECT_EQ(EncryptionCommandChecked(817, used), used == 3) << used;
  }
}

TEST(MainFrameRules, FrameValuesRoundTripWithDefaults) {
  registry::Store store;
  MainFrameValues values;
  values.Load(store);
  EXPECT_EQ(values.theme, 4136);
  EXPECT_EQ(values.alwaysOnTop, 0);
  values.theme = 4140;
  values.alwaysOnTop = 1;
  values.Save(store);
  MainFrameValues again;
  again.Load(store);
  EXPECT_EQ(again.theme, 4140);
  EXPECT_EQ(again.alwaysOnTop, 1);
  // A value of another type is no value.
  store.SetString(kFrameSettingsKey, "OstrelSkins", "4138");
  again.Load(store);
  EXPECT_EQ(again.theme, 4136);
}

// The values the frame has always written, one by one, read the same; a save writes them back in the
// same order and types.
TEST(MainFrameRules, FrameValuesReadAndWriteAsStoredBefore) {
  registry::Store store;
  const char* key = "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings";
  store.DeleteKey(key, true);
  ASSERT_EQ(store.SetDword(key, "bWindowAlwaysOnTop", 1), registry::kOk);
  ASSERT_EQ(store.SetDword(key, "VisioStyleBars", 1), registry::kOk);
  ASSERT_EQ(store.SetDword(key, "OstrelSkins", 4138), registry::kOk);
  MainFrameValues values;
  values.Load(store);
  EXPECT_EQ(std::tie(values.alwaysOnTop, values.visioStyle, values.theme), std::make_tuple(1, 1, 4138));

  store.DeleteKey(key, true);
  values.Save(store);
  std::vector<std::string> names;
  ASSERT_EQ(store.ValueNames(key, &names), registry::kOk);
  EXPECT_EQ(names, (std::vector<std::string>{"bWindowAlwaysOnTop", "OstrelSkins", "VisioStyleBars"}));
  registry::Value value;
  ASSERT_EQ(store.GetValue(key, "OstrelSkins", &value), registry::kOk);
  EXPECT_EQ(std::make_pair(value.type, value.number), std::make_pair(registry::kTypeDword, 4138u));
}

}  // namespace

TEST(MainFrameRules, TheTabAfterAClosedOne) {
  const struct {
    int closing, count, openedFrom, next;
  } cases[] = {
      {1, 4, -1, 2},                // the neighbour to the right
      {3, 4, -1, 2},                // the last tab: the one to its left, not the first
      {0, 4, -1, 1}, {3, 4, 1, 1},  // a failed open: the tab the person was in
      {1, 4, 1, 2},                 // opened from itself: no such tab
      {2, 4, 7, 3},  {0, 1, -1, -1}, {4, 4, -1, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TabAfterClose(c.closing, c.count, c.openedFrom), c.next)
        << c.closing << "/" << c.count << " " << c.openedFrom;
}
