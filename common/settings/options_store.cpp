/*
 * Moves the program's option values between memory and the registry store, using tables that tie a
 * section and a value name to a member. Load first resets the members to their defaults and then
 * lets the tables overwrite what is stored; Save walks the same tables the other way, so a new
 * option needs a member and a table row. The run counter and the flag for a reported failure
 * belong to the process and are shared by its stores. Save also brings the autostart entry in line
 * with AutoLoadAtStartUp.
 */
#include "common/settings/options_store.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "common/settings/settings_binding.h"
#include "common/utility/utility_kit_paths.h"

namespace {

// Process-wide, as the first-run decision of every window reads it.
int g_runtimes = 0;
// Never reset, so a second failing Save is silent on stderr even when it comes from another store
// object.
bool g_save_failure_reported = false;

using V = COptionsValues;
constexpr const char* kPanels = "OptionsPanels";
constexpr const char* kStartUp = "StartUpOptions";
constexpr const char* kShell = "ShellCntxMenuOptions";
constexpr const char* kVolumes = "MultiVolumeOptions";
constexpr const char* kFolders = "DefaultFolderOptions";

// The run counter is process-wide, not a member.
struct RunCounter {
  int runtimes = 0;
};
// A table of its own, because the counter is bound to a RunCounter and not to a member of
// COptionsValues.
const SettingBinding<RunCounter> kRunCounter[] = {{kPanels, "Runtimes", &RunCounter::runtimes, 0}};

// In the order they are read and written; a missing value keeps the member's initial value.
const SettingBinding<V> kOptions[] = {
    {kPanels, "ArchiveType", &V::ArchiveType},
    {kPanels, "CompressionAlg", &V::CompressionAlg},
    {kPanels, "MaskPasswrd", &V::MaskPasswrd},
    {kPanels, "MaskPasswrdChosen", &V::MaskPasswrdChosen},
    {kPanels, "ZipRecursive", &V::ZipRecursive},
    {kPanels, "OpenViewFileMode", &V::OpenViewFileMode},
    {kPanels, "EncryptionUsed", &V::EncryptionUsed},
    {kPanels, COptionsStore::kThemeValue, &V::CurrentWinXPThemeUsed},
    {kPanels, "ForceDosNames", &V::ForceDosNames},
    {kPanels, "BoostCompressionWithEnhancedDeflate", &V::BoostCompressionWithEnhancedDeflate},
    {kPanels, "AddFilesValueMode", &V::AddFilesValueMode},
    {kPanels, "AddFilesIndexInCombo", &V::AddFilesIndexInCombo},
    {kPanels, "CompressionValueMode", &V::CompressionValueMode},
    {kPanels, "CompressionIndexInCombo", &V::CompressionIndexInCombo},
    {kPanels, "AddFilesActionValueMode", &V::AddFilesActionValueMode},
    {kPanels, "AddFilesActionIndexInCombo", &V::AddFilesActionIndexInCombo},
    {kPanels, "ListViewExtendedFlags", &V::ListViewExtendedFlags},
    {kPanels, "CurrentToolbarId", &V::CurrentToolbarId},
    {kPanels, "ShowTextUnderCurrentToolbar", &V::ShowTextUnderCurrentToolbar},
    {kPanels, "EnableToolbarsCustomization", &V::EnableToolbarsCustomization},
    {kPanels, "Last_NewZip_Folder", &V::Last_NewZip_Folder},
    {kPanels, "Last_OpenZip_Folder", &V::Last_OpenZip_Folder},
    {kPanels, "Last_FavZip_Folder", &V::Last_FavZip_Folder},
    {kStartUp, "OstrelSFXSkinModeID", &V::OstrelSFXSkinModeID},
    {kStartUp, "OstrelSFXSkinIndex", &V::OstrelSFXSkinIndex},
    {kStartUp, "OstrelSFXSkinOptRecreateFolders", &V::OstrelSFXSkinOptRecreateFolders},
    {kStartUp, "OstrelSFXSkinOptOverwriteFiles", &V::OstrelSFXSkinOptOverwriteFiles},
    {kStartUp, "OstrelSFXSkinFileToBeLaunched", &V::OstrelSFXSkinFileToBeLaunched},
    {kStartUp, "SaveSettingsOnExit", &V::SaveSettingsOnExit},
    {kStartUp, "StartUpCheckShowDlg", &V::StartUpCheckShowDlg},
    {kStartUp, "StartUpMode", &V::StartUpMode},
    {kStartUp, "StartUpShowSplashScreenDlg", &V::StartUpShowSplashScreenDlg},
    {kStartUp, "MorvintelFullFilePath", &V::MorvintelFullFilePath},
    {kStartUp, "HalvoricFullFilePath", &V::HalvoricFullFilePath},
    {"PromptDialogOptions", "PromptOnZipCommand", &V::PromptOnZipCommand},
    {"PromptDialogOptions", "PromptOnViewCommand", &V::PromptOnViewCommand},
    {"AutoStartOptions", "AnimateTrayIcon", &V::AnimateTrayIcon},
    {"AutoStartOptions", "AutoLoadAtStartUp", &V::AutoLoadAtStartUp},
    {"AutoStartOptions", "AlwaysMinimizeToTrayIcon", &V::AlwaysMinimizeToTrayIcon},
    {"AutoStartOptions", "AlwaysOpenZipFilesInNewInstance", &V::AlwaysOpenZipFilesInNewInstance},
    {"ExtractionOptions", "ExtractFilesMode", &V::ExtractFilesMode},
    {"ExtractionOptions", "ExtractRecurseFlag", &V::ExtractRecurseFlag},
    {"ExtractionOptions", "ExtractRecreateFolders", &V::ExtractRecreateFolders},
    {"ExtractionOptions", "ExtractOpenUnZipFolder", &V::ExtractOpenUnZipFolder},
    {"ExtractionOptions", "ExtractOverWriteFilesMode", &V::ExtractOverWriteFilesMode},
    {"ExtractionOptions", "ExtractFilesFilterString", &V::ExtractFilesFilterString},
    {kShell, "ShellCntxMenusUsage", &V::ShellCntxMenusUsage},
    {kShell, "ShellCntxShowIconswMenus", &V::ShellCntxShowIconswMenus},
    {kShell, "ShellCntxCascadeMenus", &V::ShellCntxCascadeMenus},
    {kShell, "ShellCntxUseAddMenuItem1", &V::ShellCntxUseAddMenuItem1},
    {kShell, "ShellCntxUseAddMenuItem2", &V::ShellCntxUseAddMenuItem2},
    {kShell, "ShellCntxUseAddMenuItem3", &V::ShellCntxUseAddMenuItem3},
    {kShell, "ShellCntxUseExtractionMenuItem1", &V::ShellCntxUseExtractionMenuItem1},
    {kShell, "ShellCntxUseExtractionMenuItem2", &V::ShellCntxUseExtractionMenuItem2},
    {kShell, "ShellCntxUseExtractionMenuItem3", &V::ShellCntxUseExtractionMenuItem3},
    {kVolumes, "UseMVolSettings", &V::UseMVolSettings},
    {kVolumes, "MVolFormatMedia", &V::MVolFormatMedia},
    {kVolumes, "MVolLowFormatMedia", &V::MVolLowFormatMedia},
    {kVolumes, "MVolWipeMediaFlag", &V::MVolWipeMediaFlag},
    {kVolumes, "MVolForceZipCDUpFront", &V::MVolForceZipCDUpFront},
    {kVolumes, "MVolUsePredefinedSize", &V::MVolUsePredefinedSize},
    {kVolumes, "MVolCreateMVZipFilesOnRemovable", &V::MVolCreateMVZipFilesOnRemovable},
    {kVolumes, "MVolUserCustomSize", &V::MVolUserCustomSize},
    {"LastDefaultOptions", "LastKnownRelPath", &V::LastKnownRelPath},
    {"LastDefaultOptions", "LastCopyMoveToFolder", &V::LastCopyMoveToFolder},
    {"LastDefaultOptions", "LastFileViewAssociatedProgram", &V::LastFileViewAssociatedProgram},
    {kFolders, "DefaultTmpFldr", &V::DefaultTmpFldr},
    {kFolders, "DefaultArcFldr", &V::DefaultArcFldr},
    {kFolders, "DefaultExtrFldr", &V::DefaultExtrFldr},
};

// The fields of each folder slot, stored with the slot's number after the name.
const SettingBinding<V::FolderSlot> kFolderSlotFields[] = {
    {kFolders, "FolderIndxID", &V::FolderSlot::id},
    {kFolders, "FolderLastUsed", &V::FolderSlot::use_last},
    {kFolders, "LastUsedFolderPath", &V::FolderSlot::last_used},
    {kFolders, "AlwaysUseFolderPath", &V::FolderSlot::always_use},
};

constexpr const char* kSettings = "Settings";

// Cuts a folder text to the field's length in characters, never inside a UTF-8 sequence.
std::string FieldText(std::string text) {
  // Bytes of the form 10xxxxxx continue a character and are not counted. The cut comes at the
  // first byte of character 276: 274 one-byte letters followed by two-byte characters are cut at
  // byte 276, which keeps 275 whole characters.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == COptionsValues::kFolderFieldLength) return text.substr(0, i);
  }
  return text;
}

std::string Environment(const char* name, const char* fallback) {
  const char* value = getenv(name);
  // A variable that is set but empty counts as unset, so no folder default becomes an empty text.
  return value && *value ? value : fallback;
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  // getcwd fails when the path does not fit the buffer or the folder has been removed; the home
  // folder then stands in.
  return getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : Environment("HOME", "/");
}

}  // namespace

COptionsStore::COptionsStore(std::string program_key, registry::Store store)
    : program_key_(std::move(program_key)), store_(std::move(store)) {}

COptionsStore::~COptionsStore() {
  // The password leaves memory with the store.
  session_password_.assign(session_password_.size(), '\0');
}

int COptionsStore::Runtimes() { return g_runtimes; }

std::string COptionsStore::SettingsKey() const {
  return std::string(registry::kCurrentUser) + "\\" + program_key_ + "\\" + kSettings;
}

int COptionsStore::Load() {
  COptionsValues& values = *this;
  // Only the option values are reset. The session password, the last opened archive and the status
  // sink lie outside COptionsValues and survive a second Load.
  values = COptionsValues();
  // The folders that serve as defaults are taken once, before any text that uses them.
  Last_NewZip_Folder = Last_OpenZip_Folder = Last_FavZip_Folder = Environment("HOME", "/");
  LastCopyMoveToFolder = DefaultArcFldr = DefaultExtrFldr = CurrentFolder();
  DefaultTmpFldr = Environment("TMPDIR", "/tmp");
  // Starts at 0, so settings without a stored counter count as never saved.
  RunCounter counter;

  const std::string key = SettingsKey();
  const int result = store_.Read([&](const registry::Key& root) {
    LoadSettings(kRunCounter, root, key, counter);
    LoadSettings(kOptions, root, key, values);
    for (std::size_t slot = 0; slot < folder_slots.size(); ++slot) {
      FolderSlot& fields = folder_slots[slot];
      // The slot number is added to each name, so slot 1 reads "FolderIndxID1" and its neighbours.
      LoadSettings(kFolderSlotFields, root, key, fields, std::to_string(slot));
      // The stored text may be longer than the field, for it need not have come from
      // SetFolderSlot; the limit is applied again here.
      fields.last_used = FieldText(fields.last_used);
      fields.always_use = FieldText(fields.always_use);
    }
  });
  // Set before the result is looked at, so a read that never filled the counter puts the process
  // back to 0 runs.
  g_runtimes = counter.runtimes;
  // The sink is told on failure too, as it is called before the early return.
  if (status_sink_) status_sink_("Loading User Settings...");
  if (result != registry::kOk) {
    error_ = store_.ErrorText();
    return 0;
  }
  error_.clear();
  return 1;
}

int COptionsStore::Save() {
  // The raised count stays local until the store has taken it. With g_runtimes at 41, 42 is
  // written, and g_runtimes becomes 42 only after the update succeeds.
  const RunCounter counter{g_runtimes + 1};
  const COptionsValues& values = *this;
  const std::string key = SettingsKey();
  const int result = store_.Update([&](registry::Key& root) {
    bool taken = SaveSettings(kRunCounter, root, key, counter);
    // SaveSettings stands left of the && so that it still runs after an earlier table was refused;
    // the other way round, one refusal would skip all the rest.
    taken = SaveSettings(kOptions, root, key, values) && taken;
    for (std::size_t slot = 0; slot < folder_slots.size(); ++slot)
      taken = SaveSettings(kFolderSlotFields, root, key, folder_slots[slot], std::to_string(slot)) && taken;
    return taken ? registry::kOk : registry::kBadName;
  });
  // The callback itself returns kBadName for a refused value, so that case gets its own text
  // instead of the store's.
  error_ = result == registry::kOk        ? std::string()
           : result == registry::kBadName ? "a settings name the store does not take"
                                          : store_.ErrorText();
  if (result == registry::kOk) g_runtimes = counter.runtimes;

  std::string autostart_error;
  // Done even when the registry update failed, as the two do not depend on each other. Any
  // AutoLoadAtStartUp other than 0 writes the entry; 0 removes it.
  const bool autostart = AutoLoadAtStartUp ? WriteAutostartEntry(CUtilityKit::GetModulePath(nullptr), &autostart_error)
                                           : RemoveAutostartEntry(&autostart_error);
  // Both failures can be reported together, joined by "; ". If only the autostart entry fails,
  // Save returns 0 although the values are stored and the run counter has risen.
  if (!autostart) error_ += (error_.empty() ? "" : "; ") + autostart_error;
  if (error_.empty()) return 1;

  if (!g_save_failure_reported) {
    g_save_failure_reported = true;
    std::fprintf(stderr, "The settings could not be saved: %s\n", error_.c_str());
  }
  return 0;
}

void COptionsStore::SetSessionPassword(std::string_view password) {
  // Overwrites the old characters first, since assigning a shorter text could leave the end of the
  // old password in the buffer.
  session_password_.assign(session_password_.size(), '\0');
  session_password_.assign(password);
}

void COptionsStore::SetLastOpenedArchive(const char* path) {
  if (path) last_opened_archive_ = path;
}

void COptionsStore::SetFolderSlot(int slot, int use_last, const char* path) {
  // The test for a negative slot must come before the cast, which would turn -1 into a huge index.
  if (slot < 0 || static_cast<std::size_t>(slot) >= folder_slots.size()) return;
  FolderSlot& fields = folder_slots[static_cast<std::size_t>(slot)];
  fields.id = slot;
  fields.use_last = use_last;
  // The flag passed in also picks the field: a nonzero use_last stores the path as last_used, 0
  // stores it as always_use, and the other field keeps its text. A null path changes only the id
  // and the flag.
  if (path) (use_last ? fields.last_used : fields.always_use) = FieldText(path);
}
