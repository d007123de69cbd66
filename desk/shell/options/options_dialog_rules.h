// What the Options dialog and its pages decide without widgets. Each page holds the working values of
// the options it edits: copied from the store when the dialog opens, written back only by OK.
#pragma once

#include <string>

#include "common/settings/options_store.h"

namespace options_dialog {

// The tabs: General, Directories, Compression & Encryption, StartUp, MultiVolumes, Skins & Themes,
// Explorer Integration and the companion program's page.
constexpr int kPageCount = 8;
constexpr int kCompanionPage = 7;
// The companion program: the batch tool of the suite, from the program's own folder.
constexpr const char* kCompanionName = "Parvel Orlisk Files";
constexpr const char* kCompanionProgram = "ParvelBatch";

// The titles of the Directories page's folder pickers, by slot.
enum : int { kBrowseUnZipFolder = 610, kBrowseAddFolder = 612, kBrowseStartUpFolder = 614 };

// The tab a requested page opens on: -1 takes the remembered page; the index stays inside the tabs.
int FirstPage(int requested, int remembered);
// The tab a page-tree item selects; -1 for a text that names no item.
int PageForTreeItem(const std::string& text);

// The program's shortcuts: on the desktop and in the applications menu (the Quick Launch bar has no
// counterpart here).
constexpr int kShortcutPlaces = 2;
constexpr const char* kShortcutName = "parvel-ostrel-v10.desktop";
constexpr const char* kShortcutIconName = "parvel-ostrel-v10";
// Where the applications menu lists the program.
constexpr const char* kShortcutCategories = "Utility;Archiving;Compression;";
enum class ShortcutStep { kKeep, kCreate, kDelete };
// An unwanted shortcut goes (a missing one is no error); a wanted one is made only when it was not
// there at opening, so one that existed is never rewritten.
ShortcutStep PlanShortcut(bool wanted, bool existed);

struct GeneralValues {
  int promptOnView = 0;
  int promptOnUnzip = 0;
  bool associationsMissing = false;  // when the page opened
  bool shortcutWanted[kShortcutPlaces] = {};
  bool shortcutExisted[kShortcutPlaces] = {};
  void Load(const COptionsValues& options, bool missing);
  void Store(COptionsValues& options) const;
};

// The warning boxes' do-not-show-again choices of this program and of the in-place tool.
extern const std::string kWarningSettingsKeys[2];
constexpr const char* kWarningSubKey = "WarningMessageBoxes";
// Whether Reset has something it may clear: this program's warnings, or the in-place tool's settings.
bool WarningsResettable(const registry::Store& store);
// Deletes the warnings of both programs at once; nothing waits for OK.
void ResetWarnings(registry::Store& store);

// The start-up switch ("no start-up dialog") shows on the General and the StartUp page: one value,
// edited from either.
struct StartUpValues {
  int action = 21;
  int noStartUpDialog = 0;
  // 16, 18, 19 and 20 are kept; anything else becomes 21, "take no action".
  static int NormalisedAction(int stored);
  void Load(const COptionsValues& options);
  void Store(COptionsValues& options) const;
};

struct DirectoriesValues {
  struct Slot {
    bool useLast = false;
    std::string shown;  // the combo's text
  };
  Slot folders[3];
  void Load(const COptionsValues& options);
  // The text replaces the last-used folder when the slot uses the last folder, else the fixed folder.
  void Store(COptionsValues& options) const;
};

struct CompressionValues {
  int pathMode = 0;  // row indices of the add-files tables
  int addAction = 0;
  int level = 0;
  int encryption = 0;
  int mask = 0;
  int recursive = 0;
  int boost = 0;
  std::string password;
  // A stored index outside its table shows, and stores, the table's first row.
  void Load(const COptionsStore& options);
  void Store(COptionsStore& options) const;
  bool PasswordEnabled() const { return encryption != 0; }
};

struct MultiVolumeValues {
  int use = 0;
  int forceCdFirst = 0;
  int formatMedia = 0;
  int lowFormatMedia = 0;
  int wipeMedia = 0;
  std::string size;  // as typed; the ZIP runner refuses a text that is no size
  void Load(const COptionsValues& options);
  void Store(COptionsValues& options) const;
};

struct ExplorerValues {
  int values[9] = {};  // in the page's order: usage, cascade, icons, the six commands
  void Load(const COptionsValues& options);
  void Store(COptionsValues& options) const;
};

// The toolbars the skins page previews on; the main frame provides them.
class ToolbarPreview {
 public:
  virtual ~ToolbarPreview() = default;
  virtual void LoadSkin(int row) = 0;
  virtual void ShowCaptions(bool on) = 0;
  virtual void AllowCustomization(bool on) = 0;
};

// The live preview: a row is loaded only when it differs from the one showing, and only rows of the
// skin table are loaded; Cancel puts back the row, the captions and the customisation switch of the
// opening.
class SkinsValues {
 public:
  static constexpr int kSkinRows = 8;
  static constexpr int kThemes = 6;  // 0 the system's, 1-5 the listed ones
  void Load(const COptionsValues& options, ToolbarPreview* preview);
  void ApplySkin(int row);
  void SetCaptions(bool on);
  void SetCustomization(bool on);
  void Cancel();
  void Store(COptionsValues& options) const;
  int row() const { return row_; }
  bool captions() const { return captions_; }
  bool customization() const { return customization_; }
  int theme = 0;

 private:
  ToolbarPreview* preview_ = nullptr;
  int openingRow_ = 0, row_ = 0;
  bool openingCaptions_ = true, captions_ = true;
  bool openingCustomization_ = true, customization_ = true;
};

extern const char* const kThemeNames[SkinsValues::kThemes];

}  // namespace options_dialog
