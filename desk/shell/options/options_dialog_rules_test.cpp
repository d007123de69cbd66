/*
 * Checks the dialog rules without widgets, using option objects filled by hand, registry stores in
 * a scratch directory and a preview that records its calls. The page tests share one pattern: set
 * stored values, Load, edit the working copy, Store, then look at the options again. Expected
 * results are written out as literal values or in terms of the header's constants, so a change to
 * a table or a limit may need a change here too.
 */
#include "desk/shell/options/options_dialog_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_env.h"

namespace {

using namespace options_dialog;

TEST(OptionsDialogRules, PagesStayInsideTheTabsAndTreeItemsNameTheirPage) {
  const struct {
    // The rows cover a remembered page, an explicit request that beats it, and the clamp at both
    // ends. The -7 row shows that only -1 falls back to the remembered page.
    int requested, remembered, page;
  } pages[] = {{-1, 3, 3}, {5, 3, 5}, {-1, 99, kPageCount - 1}, {-7, 2, 0}, {kPageCount, 0, kPageCount - 1}};
  for (const auto& c : pages) EXPECT_EQ(FirstPage(c.requested, c.remembered), c.page) << c.requested;
  const struct {
    const char* text;
    int page;
  } items[] = {{"General", 0},
               {"Compression", 2},
               {"Encryption", 2},
               {"Explorer Integration", 6},
               {kCompanionName, kCompanionPage},
               {"general", -1},
               {"", -1}};
  // The lower-case and the empty text match no item and must give -1, not page 0.
  for (const auto& c : items) EXPECT_EQ(PageForTreeItem(c.text), c.page) << c.text;
}

TEST(OptionsDialogRules, AShortcutThatExistedIsNeverRewritten) {
  EXPECT_EQ(PlanShortcut(true, true), ShortcutStep::kKeep);
  EXPECT_EQ(PlanShortcut(true, false), ShortcutStep::kCreate);
  EXPECT_EQ(PlanShortcut(false, true), ShortcutStep::kDelete);
  // Deletion is planned even when there was no shortcut at opening.
  EXPECT_EQ(PlanShortcut(false, false), ShortcutStep::kDelete);
}

TEST(OptionsDialogRules, StoredValuesOutsideTheirTablesShowTheFirstRow) {
  for (const int stored : {16, 18, 19, 20, 21}) EXPECT_EQ(StartUpValues::NormalisedAction(stored), stored);
  // 17 is the telling case: it lies between accepted values, so a plain range test would let it
  // through.
  for (const int stored : {-1, 0, 17, 22, 1000}) EXPECT_EQ(StartUpValues::NormalisedAction(stored), 21) << stored;

  COptionsStore options(COptionsStore::kProgramKey, registry::Store(parvel_test::ScratchDir() + "/rules.reg"));
  // One index is too high, one is negative and the encryption number is far past its table, so
  // both ends of the range are covered.
  options.AddFilesIndexInCombo = 7;
  options.CompressionIndexInCombo = -2;
  options.EncryptionUsed = 42;
  CompressionValues compression;
  compression.Load(options);
  EXPECT_EQ(compression.pathMode, 0);
  EXPECT_EQ(compression.level, 0);
  EXPECT_EQ(compression.encryption, 0);
  EXPECT_FALSE(compression.PasswordEnabled());
  // What is stored is the row shown and the row's own value.
  compression.level = 4;
  compression.Store(options);
  EXPECT_EQ(options.CompressionIndexInCombo, 4);
  // 9 is the value held by row 4 of the level table; it differs from the index, which shows that
  // the two are stored separately.
  EXPECT_EQ(options.CompressionValueMode, 9);
  // The 7 set above was replaced by row 0 at Load, and Store writes that row back.
  EXPECT_EQ(options.AddFilesIndexInCombo, 0);
}

TEST(OptionsDialogRules, AFolderSlotStoresItsTextInTheFolderItsChoiceNames) {
  COptionsValues options;
  options.folder_slots[0].last_used = "/last";
  options.folder_slots[0].always_use = "/always";
  DirectoriesValues folders;
  folders.Load(options);
  // The slot has not been told to use the last folder, so the fixed one is shown.
  EXPECT_EQ(folders.folders[0].shown, "/always");
  folders.folders[0].useLast = true;
  folders.folders[0].shown = "/typed";
  // Twenty characters over the limit. This slot keeps useLast false, so the clipped text is
  // expected in always_use.
  folders.folders[1].shown = std::string(COptionsValues::kFolderFieldLength + 20, 'x');
  folders.Store(options);
  EXPECT_EQ(options.folder_slots[0].last_used, "/typed");
  // Switching the slot to the last folder must leave the fixed folder as it was.
  EXPECT_EQ(options.folder_slots[0].always_use, "/always");
  EXPECT_EQ(options.folder_slots[0].use_last, 1);
  EXPECT_EQ(options.folder_slots[1].always_use.size(), COptionsValues::kFolderFieldLength);
}

// Records calls as text in order, so one comparison checks which calls were made, their sequence
// and that there were no extra ones.
class RecordingPreview : public ToolbarPreview {
 public:
  void LoadSkin(int row) override { calls.push_back("skin " + std::to_string(row)); }
  void ShowCaptions(bool on) override { calls.push_back(on ? "captions on" : "captions off"); }
  void AllowCustomization(bool on) override { calls.push_back(on ? "custom on" : "custom off"); }
  std::vector<std::string> calls;
};

TEST(OptionsDialogRules, TheSkinPreviewLoadsOnlyNewRowsAndCancelPutsTheOpeningBack) {
  COptionsValues options;
  options.CurrentToolbarId = 2;
  options.ShowTextUnderCurrentToolbar = 1;
  options.EnableToolbarsCustomization = 1;
  // One past the last theme, the smallest number that is too high; Load must turn it into 0.
  options.CurrentWinXPThemeUsed = SkinsValues::kThemes;
  RecordingPreview preview;
  SkinsValues skins;
  skins.Load(options, &preview);
  EXPECT_EQ(skins.theme, 0);
  skins.ApplySkin(2);                       // the row showing: nothing to load
  skins.ApplySkin(5);                       // a new row
  skins.ApplySkin(SkinsValues::kSkinRows);  // outside the table: remembered, never loaded
  skins.SetCaptions(false);
  skins.Cancel();
  // Cancel finds row 8 current and 2 at opening, so it loads skin 2, then turns the captions back
  // on. Customisation never changed, so no call for it appears.
  EXPECT_EQ(preview.calls, (std::vector<std::string>{"skin 5", "captions off", "skin 2", "captions on"}));
  skins.Store(options);
  // After Cancel the current values equal the opening ones, so Store writes back what was there.
  EXPECT_EQ(options.CurrentToolbarId, 2);
  EXPECT_EQ(options.ShowTextUnderCurrentToolbar, 1);
}

TEST(OptionsDialogRules, ResetClearsTheWarningsOfBothProgramsAndOnlyThem) {
  registry::Store store(parvel_test::ScratchDir() + "/warnings.reg");
  EXPECT_FALSE(WarningsResettable(store));
  const std::string deskWarnings = kWarningSettingsKeys[0] + "\\" + kWarningSubKey;
  const std::string inPlaceWarnings = kWarningSettingsKeys[1] + "\\" + kWarningSubKey;
  // These are assertions because the later checks mean nothing if the keys were not written.
  ASSERT_EQ(store.SetDword(deskWarnings, "AskBeforeDelete", 1), registry::kOk);
  ASSERT_EQ(store.SetDword(inPlaceWarnings, "AskBeforeDelete", 1), registry::kOk);
  // A value beside the warnings subkey, used to show that the reset leaves the rest of the
  // settings key alone.
  ASSERT_EQ(store.SetDword(kWarningSettingsKeys[0], "Kept", 7), registry::kOk);
  EXPECT_TRUE(WarningsResettable(store));
  ResetWarnings(store);
  EXPECT_FALSE(store.KeyExists(deskWarnings));
  EXPECT_FALSE(store.KeyExists(inPlaceWarnings));
  EXPECT_TRUE(store.KeyExists(kWarningSettingsKeys[0]));
  registry::Value kept;
  EXPECT_EQ(store.GetValue(kWarningSettingsKeys[0], "Kept", &kept), registry::kOk);
}

}  // namespace
