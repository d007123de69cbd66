// The decisions of the batch tool's main frame without widgets: its stored settings with their
// defaults, which skin a stored value stands for, the status line of a running operation and the
// session-password question.
#pragma once

#include <functional>
#include <string>

#include "platform/registry/registry_store.h"

inline constexpr const char* kBatchProgramKey = "Software\\Parvel\\Parvel Orlisks Ostrel";
inline const std::string kBatchProgramKeyPath = registry::UserKeyPath(kBatchProgramKey);
inline const std::string kBatchSettingsKey = kBatchProgramKeyPath + "\\Settings";

// The Skins commands; 4132 and 4133 are none.
enum SkinCommand {
  kSkinDefault = 4131,
  kSkinWindowsXP = 4134,
  kSkinOfficeXP = 4135,
  kSkinOffice2003 = 4136,
  kSkinCustomOffice = 4137,
  kSkinIcy = 4138,
  kSkinMacintosh = 4139,
  kSkinGray = 4140,
  kSkinGradient = 4141,
  kSkinBevel = 4142,
  kSkinFancy = 4143,
  kSkinVisioBars = 4144,
};
bool IsSkinCommand(int id);

// A DWORD of the program's "Settings" key; the fallback when it is missing or of another type.
int ReadBatchSetting(const registry::Store& store, const char* name, int fallback);
// The skin a stored value applies: itself when it is a skin command, else Office 2003.
int SkinToApply(int stored);

struct BatchFrameSettings {
  int runtimes = 0;
  int visioStyleBars = 0;
  int xpMode = 1;
  // The frame holds the search-notice option inverted: the flag is 0 while the stored value is 1.
  int searchNoticeFlag = 0;
  int columnXY = 100;
  int guiLooks = kSkinOffice2003;

  void Load(const registry::Store& store);
  // Written at exit: the run counter as 1, the notice option inverted back, the skin as applied.
  bool Save(registry::Store& store) const;
};

// The search pane's two values, kept from one run to the next.
struct SearchPaneSettings {
  int favourite = 1;
  int filter = 0;

  void Load(const registry::Store& store);
  bool Save(registry::Store& store) const;
};

// How far the three panes reach into the window while no layout is stored: the folder panel and the
// search form take shares of the width, the operations log a share of the height, each within bounds,
// so that a large first window gives the form and the log room instead of the lists alone.
struct BatchPaneExtents {
  int explorer;
  int search;
  int operations;
};
BatchPaneExtents BatchPaneExtentsFor(int windowWidth, int windowHeight);

// The command bars' state, kept in a key of its own: whether the toolbar shows and the keys the user
// gave the commands (CKeyboardAssignments' text).
inline const std::string kBatchCommandBarsKey = kBatchProgramKeyPath + "\\ParvelOstlOrlkComndBarSt";
struct BatchCommandBarState {
  bool toolbarShown = true;
  std::string keys;

  void Load(const registry::Store& store);
  bool Save(registry::Store& store) const;
};

// " %s - %s": the last overall status text and the text of the report.
std::string ComposeStatusMessage(const std::string& lastOverall, const std::string& text);

// One question for the password: true with the text when answered, false when cancelled.
struct PasswordAnswer {
  bool answered = false;
  std::string text;
};
// Asks until a password is typed or the question is cancelled, unless the archive holds no encrypted
// members or a session password is set. 1 when cancelled, else 0; a typed password becomes the
// session password.
int EnsureSessionPasswordLoop(bool hasEncryptedMembers, std::string& sessionPassword,
                              const std::function<PasswordAnswer()>& ask);

// Why a file could not be written or deleted in its folder, when the folder is the cause: "the folder
// FOLDER is read-only" (on a read-only file system, or not writable for this user), for the errno of the
// refusal; empty for any other error.
std::string ReadOnlyFolderNote(const std::string& path, int error);
// The same found out after the fact, for a writer that keeps no errno: empty while the folder takes files.
std::string ReadOnlyFolderNoteOf(const std::string& path);
