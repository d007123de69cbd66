/*
 * Ties the settings structures to their stored names through binding tables, and holds the small
 * decisions the frame takes without widgets. Load and Save of a structure run over the same table,
 * so names, defaults and writing order are kept in one place. Only the frame's settings are
 * converted on the way, because some of their stored forms differ from what the frame holds. The
 * remaining functions work from their arguments, except the last one, which asks the file system.
 */
#include "batch/batch_frame_rules.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/settings/settings_binding.h"

int ReadBatchSetting(const registry::Store& store, const char* name, int fallback) {
  return settings_binding::ReadNumber(store, kBatchSettingsKey, name, fallback);
}

// True for 4131 and for 4134 to 4143. kSkinVisioBars (4144) is left out although it is in the same
// enum: the bar style has its own value, "VisioStyleBars".
bool IsSkinCommand(int id) { return id == kSkinDefault || (id >= kSkinWindowsXP && id <= kSkinFancy); }

int SkinToApply(int stored) { return IsSkinCommand(stored) ? stored : kSkinOffice2003; }

namespace {

// In the order the frame has always written them. "bHiDeSeaRchPane" is the notice option as stored, the
// inverse of the flag the frame holds.
const SettingBinding<BatchFrameSettings> kFrameBindings[] = {
    {"", "RuntimesSearchVenmoor", &BatchFrameSettings::runtimes, 0},
    {"", "VisioStyleBars", &BatchFrameSettings::visioStyleBars, 0},
    {"", "bXPMode", &BatchFrameSettings::xpMode, 1},
    {"", "bHiDeSeaRchPane", &BatchFrameSettings::searchNoticeFlag, 1},
    {"", "ColumnXY_Y", &BatchFrameSettings::columnXY, 100},
    {"", "GUILooks", &BatchFrameSettings::guiLooks, kSkinOffice2003},
};

// These share the Settings key with the frame's values, so a name may be used in one table only.
// The defaults repeat the member initialisers in the header and must be changed together with
// them.
const SettingBinding<SearchPaneSettings> kSearchPaneBindings[] = {
    {"", "FavoriteZIPSearch", &SearchPaneSettings::favourite, 1},
    {"", "ZipSearchFilter", &SearchPaneSettings::filter, 0},
};

const SettingBinding<BatchCommandBarState> kCommandBarBindings[] = {
    {"", "Toolbar", &BatchCommandBarState::toolbarShown, true},
    {"", "Keys", &BatchCommandBarState::keys, ""},
};

}  // namespace

void BatchFrameSettings::Load(const registry::Store& store) {
  LoadSettings(kFrameBindings, store, kBatchSettingsKey, *this);
  // Must follow the load, as the table's default of 1 is in stored form: a missing value becomes
  // flag 0.
  searchNoticeFlag = searchNoticeFlag ? 0 : 1;
}

bool BatchFrameSettings::Save(registry::Store& store) const {
  // The conversions are made on a copy, so saving does not change the settings the frame goes on
  // using.
  BatchFrameSettings stored = *this;
  stored.runtimes = 1;
  stored.searchNoticeFlag = searchNoticeFlag ? 0 : 1;
  stored.guiLooks = SkinToApply(guiLooks);
  return SaveSettings(kFrameBindings, store, kBatchSettingsKey, stored);
}

void SearchPaneSettings::Load(const registry::Store& store) {
  LoadSettings(kSearchPaneBindings, store, kBatchSettingsKey, *this);
}

bool SearchPaneSettings::Save(registry::Store& store) const {
  return SaveSettings(kSearchPaneBindings, store, kBatchSettingsKey, *this);
}

// Integer arithmetic, multiplying by 3 before dividing by 10. A 1280 x 800 window gives 256, 320
// and 240; at 640 x 480 the shares 128, 160 and 144 are raised to 150, 300 and 160.
BatchPaneExtents BatchPaneExtentsFor(int windowWidth, int windowHeight) {
  return {std::clamp(windowWidth / 5, 150, 340), std::clamp(windowWidth / 4, 300, 440),
          std::clamp(windowHeight * 3 / 10, 160, 340)};
}

void BatchCommandBarState::Load(const registry::Store& store) {
  LoadSettings(kCommandBarBindings, store, kBatchCommandBarsKey, *this);
}

bool BatchCommandBarState::Save(registry::Store& store) const {
  return SaveSettings(kCommandBarBindings, store, kBatchCommandBarsKey, *this);
}

std::string ComposeStatusMessage(const std::string& lastOverall, const std::string& text) {
  return " " + lastOverall + " - " + text;
}

int EnsureSessionPasswordLoop(bool hasEncryptedMembers, std::string& sessionPassword,
                              const std::function<PasswordAnswer()>& ask) {
  // Returning 0 means the operation can go on.
  if (!hasEncryptedMembers || !sessionPassword.empty()) return 0;
  for (;;) {
    PasswordAnswer answer = ask();
    // Cancelling leaves the session password empty, so the next encrypted archive asks again.
    if (!answer.answered) return 1;
    if (!answer.text.empty()) {
      sessionPassword = answer.text;
      return 0;
    }
  }
}

namespace {

// "a.zip" gives ".", "/srv/a.zip" gives "/srv". The root needs its own case, since cutting
// "/a.zip" at its slash would leave an empty string.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

std::string ReadOnlyFolderNote(const std::string& path, int error) {
  const std::string folder = FolderOf(path);
  if (error == EROFS) return "the folder " + folder + " is read-only (a read-only file system)";
  if (error == EACCES || error == EPERM) return "the folder " + folder + " is read-only for you";
  return std::string();
}

std::string ReadOnlyFolderNoteOf(const std::string& path) {
  // errno is read only after access() has failed. A missing folder gives ENOENT and therefore an
  // empty note.
  return ::access(FolderOf(path).c_str(), W_OK) == 0 ? std::string() : ReadOnlyFolderNote(path, errno);
}
