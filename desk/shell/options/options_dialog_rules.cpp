/*
 * Turns stored options into the values a page edits and turns them back again. A page object must
 * go through Load before Store, because Store writes its fields whether or not they were filled.
 * Out-of-range numbers are mostly settled at Load, so Store can use them directly, in places as
 * table indices. Two parts act at once instead of waiting for Store: the skins page drives the
 * toolbars through its preview pointer and undoes that in Cancel, and resetting the warnings
 * deletes registry keys. The free functions at the top keep no state of their own.
 */
#include "desk/shell/options/options_dialog_rules.h"

#include <algorithm>

#include "common/settings/program_keys.h"
#include "common/ui/dialogs/add_files_rules.h"
#include "common/ui/dialogs/encryption_kinds.h"
#include "desk/shell/start/desk_settings_keys.h"

namespace options_dialog {

// The -1 test comes before the clamp, so the remembered page is bounded too: (-1, 99) gives 7, the
// last tab. Another negative request is not replaced by the remembered page: (-7, 2) gives 0.
int FirstPage(int requested, int remembered) {
  const int page = requested == -1 ? remembered : requested;
  return std::clamp(page, 0, kPageCount - 1);
}

// The match is exact, including case. Compression and Encryption are separate tree items that
// share tab 2, so item position and page number differ from there on.
int PageForTreeItem(const std::string& text) {
  static const struct {
    const char* text;
    int page;
  } kItems[] = {{"General", 0},
                {"Directories", 1},
                {"Compression", 2},
                {"Encryption", 2},
                {"StartUp", 3},
                {"MultiVolumes", 4},
                {"Skins & Themes", 5},
                {"Explorer Integration", 6},
                {kCompanionName, kCompanionPage}};
  for (const auto& item : kItems)
    if (text == item.text) return item.page;
  return -1;
}

ShortcutStep PlanShortcut(bool wanted, bool existed) {
  if (!wanted) return ShortcutStep::kDelete;
  return existed ? ShortcutStep::kKeep : ShortcutStep::kCreate;
}

// The order matters: WarningsResettable treats index 0 and index 1 differently. The header's
// extern declaration gives this const array external linkage, and the second entry is built at run
// time.
const std::string kWarningSettingsKeys[2] = {
    kDeskSettingsKey,
    registry::UserKeyPath(kInPlaceProgramKey) + "\\Settings",
};

bool WarningsResettable(const registry::Store& store) {
  // The first key is asked for its warnings subkey, the second for the settings key itself.
  return store.KeyExists(kWarningSettingsKeys[0] + "\\" + kWarningSubKey) || store.KeyExists(kWarningSettingsKeys[1]);
}

void ResetWarnings(registry::Store& store) {
  // A program without a settings key is passed over. The deletion names the warnings subkey, so
  // values beside it in the settings key stay.
  for (const std::string& key : kWarningSettingsKeys)
    if (store.KeyExists(key)) store.DeleteKey(key + "\\" + kWarningSubKey, true);
}

// The missing flag comes from the caller, not from the options, and Store does not write it back.
// The shortcut arrays are left untouched here.
void GeneralValues::Load(const COptionsValues& options, bool missing) {
  promptOnView = options.PromptOnViewCommand;
  promptOnUnzip = options.PromptOnZipCommand;
  associationsMissing = missing;
}

void GeneralValues::Store(COptionsValues& options) const {
  options.PromptOnViewCommand = promptOnView;
  options.PromptOnZipCommand = promptOnUnzip;
}

// The accepted numbers have a gap: 17 becomes 21 although 16 and 18 are kept.
int StartUpValues::NormalisedAction(int stored) {
  return stored == 16 || stored == 18 || stored == 19 || stored == 20 ? stored : 21;
}

// The action is normalised on the way in, so a stored 17 is written back as 21 by the next Store
// even if the user changed nothing.
void StartUpValues::Load(const COptionsValues& options) {
  action = NormalisedAction(options.StartUpMode);
  noStartUpDialog = options.StartUpCheckShowDlg;
}

void StartUpValues::Store(COptionsValues& options) const {
  options.StartUpMode = action;
  options.StartUpCheckShowDlg = noStartUpDialog;
}

// One text stands for two stored folders; the folder not chosen by use_last is not copied here and
// stays in the options.
void DirectoriesValues::Load(const COptionsValues& options) {
  for (int i = 0; i < 3; ++i) {
    const COptionsValues::FolderSlot& slot = options.folder_slots[i];
    folders[i].useLast = slot.use_last != 0;
    folders[i].shown = slot.use_last ? slot.last_used : slot.always_use;
  }
}

// The choice is read now, not as it was at Load: switching useLast sends the text to the other
// folder and leaves the first one as stored. Text beyond kFolderFieldLength is cut off.
void DirectoriesValues::Store(COptionsValues& options) const {
  for (int i = 0; i < 3; ++i) {
    COptionsValues::FolderSlot& slot = options.folder_slots[i];
    slot.id = i;
    slot.use_last = folders[i].useLast ? 1 : 0;
    (folders[i].useLast ? slot.last_used : slot.always_use) =
        folders[i].shown.substr(0, COptionsValues::kFolderFieldLength);
  }
}

void CompressionValues::Load(const COptionsStore& options) {
  pathMode = AddFilesOptionIndex(kAddFilesPathModes, options.AddFilesIndexInCombo);
  addAction = AddFilesOptionIndex(kAddFilesActions, options.AddFilesActionIndexInCombo);
  level = AddFilesOptionIndex(kAddFilesLevels, options.CompressionIndexInCombo);
  const int kinds = static_cast<int>(kEncryptionKindTable.size());
  // The bound follows the table's size, so a new encryption kind is accepted without a change
  // here. Both ends are tested, since a stored number may be negative.
  encryption = options.EncryptionUsed >= 0 && options.EncryptionUsed < kinds ? options.EncryptionUsed : 0;
  mask = options.MasksPasswords() ? 1 : 0;
  recursive = options.ZipRecursive;
  boost = options.BoostCompressionWithEnhancedDeflate;
  password = options.SessionPassword();
}

// The three row indices go into their tables unchecked, so they must be valid rows; Load ensures
// that, and later edits have to keep it. Index and value are written as a pair so they cannot
// disagree: level 4 stores index 4 and that row's value, 9.
void CompressionValues::Store(COptionsStore& options) const {
  options.ChooseMaskPasswords(mask != 0);
  options.SetSessionPassword(password);
  options.ZipRecursive = recursive;
  options.BoostCompressionWithEnhancedDeflate = boost;
  options.AddFilesIndexInCombo = pathMode;
  options.AddFilesValueMode = kAddFilesPathModes[pathMode].value;
  options.AddFilesActionIndexInCombo = addAction;
  options.AddFilesActionValueMode = kAddFilesActions[addAction].value;
  options.CompressionIndexInCombo = level;
  options.CompressionValueMode = kAddFilesLevels[level].value;
  options.EncryptionUsed = encryption;
}

// These fields are copied without checks, the size as plain text. A new field needs a line both
// here and in Store.
void MultiVolumeValues::Load(const COptionsValues& options) {
  use = options.UseMVolSettings;
  forceCdFirst = options.MVolForceZipCDUpFront;
  formatMedia = options.MVolFormatMedia;
  lowFormatMedia = options.MVolLowFormatMedia;
  wipeMedia = options.MVolWipeMediaFlag;
  size = options.MVolUserCustomSize;
}

void MultiVolumeValues::Store(COptionsValues& options) const {
  options.UseMVolSettings = use;
  options.MVolForceZipCDUpFront = forceCdFirst;
  options.MVolFormatMedia = formatMedia;
  options.MVolLowFormatMedia = lowFormatMedia;
  options.MVolWipeMediaFlag = wipeMedia;
  options.MVolUserCustomSize = size;
}

namespace {
// Pointers to members let one loop serve nine separate options. Entry i belongs to values[i], so
// reordering this list alone would swap settings between the page's controls.
int COptionsValues::*const kExplorer[9] = {&COptionsValues::ShellCntxMenusUsage,
                                           &COptionsValues::ShellCntxCascadeMenus,
                                           &COptionsValues::ShellCntxShowIconswMenus,
                                           &COptionsValues::ShellCntxUseAddMenuItem1,
                                           &COptionsValues::ShellCntxUseAddMenuItem2,
                                           &COptionsValues::ShellCntxUseAddMenuItem3,
                                           &COptionsValues::ShellCntxUseExtractionMenuItem1,
                                           &COptionsValues::ShellCntxUseExtractionMenuItem2,
                                           &COptionsValues::ShellCntxUseExtractionMenuItem3};
}  // namespace

void ExplorerValues::Load(const COptionsValues& options) {
  for (int i = 0; i < 9; ++i) values[i] = options.*kExplorer[i];
}

// Load copies the numbers as they are, while Store reduces them to 0 or 1: a loaded 5 is written
// back as 1.
void ExplorerValues::Store(COptionsValues& options) const {
  for (int i = 0; i < 9; ++i) options.*kExplorer[i] = values[i] ? 1 : 0;
}

// The position is the number kept in CurrentWinXPThemeUsed, so reordering the names would change
// what an already stored number means.
const char* const kThemeNames[SkinsValues::kThemes] = {"Default Theme (Current Windows XP Theme)",
                                                       "Windows XP Home Olive Green Theme",
                                                       "Windows XP Professional Blue Theme",
                                                       "Windows XP Professional Silver Theme",
                                                       "Windows XP Custom Black Theme",
                                                       "Use No Theme"};

// The preview is borrowed and may be null; otherwise it must stay alive as long as the setters or
// Cancel can be called. The opening values are captured here for Cancel. The theme has no such
// copy, so Cancel leaves it as edited.
void SkinsValues::Load(const COptionsValues& options, ToolbarPreview* preview) {
  preview_ = preview;
  // The toolbars already show the stored row; nothing is reloaded at opening.
  openingRow_ = row_ = options.CurrentToolbarId;
  openingCaptions_ = captions_ = options.ShowTextUnderCurrentToolbar != 0;
  openingCustomization_ = customization_ = options.EnableToolbarsCustomization != 0;
  theme =
      options.CurrentWinXPThemeUsed >= 0 && options.CurrentWinXPThemeUsed < kThemes ? options.CurrentWinXPThemeUsed : 0;
}

// The row is remembered before the range test, so a row outside the skin table loads nothing yet
// still counts as current and is what Store would write.
void SkinsValues::ApplySkin(int row) {
  if (row == row_) return;
  row_ = row;
  if (preview_ && row >= 0 && row < kSkinRows) preview_->LoadSkin(row);
}

// Unlike ApplySkin, this calls the preview even when the value is unchanged; Cancel therefore
// compares first.
void SkinsValues::SetCaptions(bool on) {
  captions_ = on;
  if (preview_) preview_->ShowCaptions(on);
}

void SkinsValues::SetCustomization(bool on) {
  customization_ = on;
  if (preview_) preview_->AllowCustomization(on);
}

// Going through the setters updates the current values as well as the toolbars, so a second Cancel
// makes no preview calls. ApplySkin does its own comparison.
void SkinsValues::Cancel() {
  ApplySkin(openingRow_);
  if (captions_ != openingCaptions_) SetCaptions(openingCaptions_);
  if (customization_ != openingCustomization_) SetCustomization(openingCustomization_);
}

void SkinsValues::Store(COptionsValues& options) const {
  options.CurrentToolbarId = row_;
  options.ShowTextUnderCurrentToolbar = captions_ ? 1 : 0;
  options.EnableToolbarsCustomization = customization_ ? 1 : 0;
  options.CurrentWinXPThemeUsed = theme;
}

}  // namespace options_dialog
