// The main frame's decisions that need no window: the toolbar skin rows, the options page of a command,
// the theme that comes back at start, the encryption commands, the frame's own stored values, what the
// first run arranges, and which tab follows a closed one.
#pragma once

#include <string>

#include "desk/shell/start/desk_settings_keys.h"
#include "platform/registry/registry_store.h"

struct ToolbarSkinRow {
  const char* name;
  int mainToolbarId;
  int zipToolbarId;
  int securityToolbarId;
};
// Ended by a row with no name and three zero ids.
extern const ToolbarSkinRow ToolbarSkinTable[];
// The row of "CurrentToolbarId"; null outside the table (no toolbars are made then).
const ToolbarSkinRow* ToolbarSkinRowAt(int index);

// The Options dialog's page for a command; other values (-1: the remembered page) pass unchanged.
int OptionsPageForCommand(int commandId);

// Theme commands.
enum ThemeCommand {
  kThemeDefault = 4131,
  kThemeWindowsXP2005 = 4133,
  kThemeWindowsXP = 4134,
  kThemeOfficeXP = 4135,
  kThemeOffice2003 = 4136,
  kThemeCustomOffice2000 = 4137,
  kThemeIcy = 4138,
  kThemeMacintosh = 4139,
  kThemeGray = 4140,
  kThemeGradient = 4141,
  kThemeBevel = 4142,
  kThemeFancy = 4143,
};
// The look the stored theme gives at start: every theme and skin of the Themes menu comes back, anything
// else starts as "&Default".
int ThemeToApplyAtStart(int storedTheme);

// "EncryptionUsed" for the encryption commands (no encryption to AES 256); -1 for other commands.
int EncryptionUsedForCommand(int commandId);
bool EncryptionCommandChecked(int commandId, int encryptionUsed);

// The frame's values in the program key's "Settings".
struct MainFrameValues {
  int alwaysOnTop = 0;
  int visioStyle = 0;
  int theme = kThemeOffice2003;
  void Load(const registry::Store& store);
  void Save(registry::Store& store) const;
};

inline const std::string& kFrameSettingsKey = kDeskSettingsKey;
constexpr const char* kBarsLayoutName = "ParvelOstrelBarsLayout";
constexpr const char* kWindowPositionName = "Window Position";

// What the first run arranges (later runs take the saved layout): the security toolbar beside the main
// toolbar, the ZIP toolbar hidden, only the task pane open.
struct FirstRunLayout {
  bool securityBesideMain;
  bool zipToolbarShown;
  bool helpPaneShown;
  bool tipsPaneShown;
  bool taskPaneShown;
};
FirstRunLayout LayoutForRun(bool firstRun);
// The help pane's width while no layout is stored: 410 pixels, less in a narrow frame, so that the
// archive window beside it keeps room for its member list.
int HelpPaneWidthFor(int frameWidth);
// The task pane's: 160 pixels, down to what its group captions need in a narrow frame.
int TaskPaneWidthFor(int frameWidth);

// The tab that becomes active when the active one closes, as indexes in tab order (-1: none). A window
// closed before it ever showed its archive (an open that failed, a new archive that received nothing)
// gives the place back to the tab it was opened from (openedFrom, -1 when gone or not asked); any other
// to its neighbour: the one to its right, or for the last tab the one to its left.
int TabAfterClose(int closing, int count, int openedFrom);
