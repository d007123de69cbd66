/*
 * Turns plain numbers (a row index, a command id, a stored theme, a frame width) into the frame's
 * decisions through small tables, switches and clamps. The functions keep no state, and unknown
 * input ends in a fixed answer such as null, -1 or the default theme, or passes through unchanged.
 * The check mark of an encryption command comes from the same mapping that gives the command its
 * stored number. One binding table serves both loading and saving of the frame's values.
 */
#include "desk/shell/start/main_frame_rules.h"

#include <algorithm>

#include "common/settings/settings_binding.h"
#include "desk/commands/desk_commands.h"

// A row's position is its index, so inserting or reordering rows changes which skin a stored index
// selects.
const ToolbarSkinRow ToolbarSkinTable[] = {
    {"Default", 698, 699, 700},
    {"Cube", 692, 693, 694},
    {"Smooth", 695, 696, 697},
    {"Cube, Gold", 701, 702, 703},
    {"Cube, Blue", 704, 705, 706},
    {"HighTech", 707, 708, 709},
    {"Dice, Yellow", 713, 714, 715},
    {"Flower Power, Yellow", 710, 711, 712},
    {nullptr, 0, 0, 0},
};

const ToolbarSkinRow* ToolbarSkinRowAt(int index) {
  if (index < 0) return nullptr;
  // Walking to the null name keeps index 8 from returning the end row and larger ones from reading
  // past the table.
  for (int row = 0; ToolbarSkinTable[row].name; ++row)
    if (row == index) return &ToolbarSkinTable[row];
  return nullptr;
}

int OptionsPageForCommand(int commandId) {
  using C = DeskCommand;
  switch (static_cast<C>(commandId)) {
    case C::GeneralPage:
      return 0;
    case C::DirectoriesPage:
      return 1;
    case C::CompressionPage:
      return 2;
    case C::StartUpPage:
      return 3;
    case C::ThemesSettings:
    case C::SkinsPage:
      return 5;
    case C::ExplorerPage:
      return 6;
    case C::ListViewPage:
      return 8;
    default:
      return commandId;
  }
}

// Two comparisons suffice because the ids run without a gap from 4133 to 4143; 4132 falls below
// the range and gives 4131.
int ThemeToApplyAtStart(int storedTheme) {
  // The skins come back too: the look a person chose is the look the next start shows.
  return storedTheme >= kThemeWindowsXP2005 && storedTheme <= kThemeFancy ? storedTheme : kThemeDefault;
}

int EncryptionUsedForCommand(int commandId) {
  using C = DeskCommand;
  switch (static_cast<C>(commandId)) {
    case C::NoEncryption:
      return 0;
    case C::ZipEncryption:
      return 1;
    case C::Aes128:
      return 2;
    case C::Aes192:
      return 3;
    case C::Aes256:
      return 4;
    default:
      return -1;
  }
}

bool EncryptionCommandChecked(int commandId, int encryptionUsed) {
  // The general AES command has no number of its own: with 3 in use, both it and Aes192 are
  // checked.
  if (commandId == CommandId(DeskCommand::AesEncryption)) return encryptionUsed >= 2 && encryptionUsed <= 4;
  const int used = EncryptionUsedForCommand(commandId);
  // Without the first test an unrelated command, mapped to -1, would show as checked when
  // encryptionUsed is -1.
  return used >= 0 && used == encryptionUsed;
}

namespace {
// In the order the frame has always written them.
const SettingBinding<MainFrameValues> kFrameBindings[] = {
    {"", "bWindowAlwaysOnTop", &MainFrameValues::alwaysOnTop, 0},
    {"", "OstrelSkins", &MainFrameValues::theme, kThemeOffice2003},
    {"", "VisioStyleBars", &MainFrameValues::visioStyle, 0},
};
}  // namespace

void MainFrameValues::Load(const registry::Store& store) {
  LoadSettings(kFrameBindings, store, kFrameSettingsKey, *this);
}

void MainFrameValues::Save(registry::Store& store) const {
  SaveSettings(kFrameBindings, store, kFrameSettingsKey, *this);
}

// A 1000 pixel frame gives 200; the full 410 needs 2050.
int HelpPaneWidthFor(int frameWidth) { return std::clamp(frameWidth / 5, 120, 410); }

int TaskPaneWidthFor(int frameWidth) { return std::clamp(frameWidth / 5, 150, 160); }

FirstRunLayout LayoutForRun(bool firstRun) {
  if (firstRun) return {true, false, false, false, true};
  return {false, true, true, true, true};
}

int TabAfterClose(int closing, int count, int openedFrom) {
  if (closing < 0 || closing >= count || count < 2) return -1;
  if (openedFrom >= 0 && openedFrom < count && openedFrom != closing) return openedFrom;
  // The result counts tabs before the removal: closing 1 of 4 gives 2, which becomes 1 once the
  // closed tab is gone.
  return closing + 1 < count ? closing + 1 : closing - 1;
}
