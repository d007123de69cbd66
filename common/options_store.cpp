/*
 * Loads and saves the program's options through a registry-like store. Load sets every option in
 * the kOptions table to its default and then lays the stored values over it; Save writes the
 * members back, raises the run counter and brings the autostart entry into line with
 * AutoLoadAtStartUp. The same table drives the defaults, the reading and the writing, so both
 * directions agree on section and value names, while the folder slots and the counter are handled
 * beside it. Save writes whatever the members hold, so Load has to come first where stored
 * settings are to survive. The counter and the flag for a reported failure are shared by all
 * stores of the process.
 */
#include "common/options_store.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "common/utility_kit_paths.h"

namespace {

// Process-wide, as the first-run decision of every window reads it.
int g_runtimes = 0;
// Set by the first failed Save and not cleared again, so standard error gets the message once per
// process; later failures still show in the return value and in error_.
bool g_save_failure_reported = false;

// Which folder Load puts into a text member before it reads the store; kEmpty leaves the text as a
// fresh COptionsValues has it.
enum class TextDefault { kEmpty, kHome, kCurrentFolder, kTempFolder };

// One stored value: an integer member or a text member, in the order they are read and written.
struct OptionEntry {
  const char* section;
  const char* name;
  // One of the two member pointers is set in each table entry and the other is null; Load and Save
  // test them to tell a number from a text.
  int COptionsValues::*number;
  std::string COptionsValues::*text;
  TextDefault text_default;
};

constexpr OptionEntry Int(const char* section, const char* name, int COptionsValues::*member) {
  // The default given here is not looked at, because Load skips entries without a text member when
  // it hands out folders.
  return {section, name, member, nullptr, TextDefault::kEmpty};
}
constexpr OptionEntry Text(const char* section, const char* name, std::string COptionsValues::*member,
                           TextDefault fallback = TextDefault::kEmpty) {
  return {section, name, nullptr, member, fallback};
}

using V = COptionsValues;
// Sections used by many entries, by the run counter (kPanels) or by the folder slots (kFolders),
// named once so that all these places write to the same key.
constexpr const char* kPanels = "OptionsPanels";
constexpr const char* kStartUp = "StartUpOptions";
constexpr const char* kShell = "ShellCntxMenuOptions";
constexpr const char* kVolumes = "MultiVolumeOptions";
constexpr const char* kFolders = "DefaultFolderOptions";

// The quoted names are the keys under which values are stored. After a rename Load no longer finds
// what was saved under the old name and keeps the default. A new option needs just one line here
// to be loaded and saved.
const OptionEntry kOptions[] = {
    Int(kPanels, "ArchiveType", &V::ArchiveType),
    Int(kPanels, "CompressionAlg", &V::CompressionAlg),
    Int(kPanels, "MaskPasswrd", &V::MaskPasswrd),
    Int(kPanels, "MaskPasswrdChosen", &V::MaskPasswrdChosen),
    Int(kPanels, "ZipRecursive", &V::ZipRecursive),
    Int(kPanels, "OpenViewFileMode", &V::OpenViewFileMode),
    Int(kPanels, "EncryptionUsed", &V::EncryptionUsed),
    Int(kPanels, "CurrentWinXPThemeUsed", &V::CurrentWinXPThemeUsed),
    Int(kPanels, "ForceDosNames", &V::ForceDosNames),
    Int(kPanels, "BoostCompressionWithEnhancedDeflate", &V::BoostCompressionWithEnhancedDeflate),
    Int(kPanels, "AddFilesValueMode", &V::AddFilesValueMode),
    Int(kPanels, "AddFilesIndexInCombo", &V::AddFilesIndexInCombo),
    Int(kPanels, "CompressionValueMode", &V::CompressionValueMode),
    Int(kPanels, "CompressionIndexInCombo", &V::CompressionIndexInCombo),
    Int(kPanels, "AddFilesActionValueMode", &V::AddFilesActionValueMode),
    Int(kPanels, "AddFilesActionIndexInCombo", &V::AddFilesActionIndexInCombo),
    Int(kPanels, "ListViewExtendedFlags", &V::ListViewExtendedFlags),
    Int(kPanels, "CurrentToolbarId", &V::CurrentToolbarId),
    Int(kPanels, "ShowTextUnderCurrentToolbar", &V::ShowTextUnderCurrentToolbar),
    Int(kPanels, "EnableToolbarsCustomization", &V::EnableToolbarsCustomization),
    Text(kPanels, "Last_NewZip_Folder", &V::Last_NewZip_Folder, TextDefault::kHome),
    Text(kPanels, "Last_OpenZip_Folder", &V::Last_OpenZip_Folder, TextDefault::kHome),
    Text(kPanels, "Last_FavZip_Folder", &V::Last_FavZip_Folder, TextDefault::kHome),
    Int(kStartUp, "OstrelSFXSkinModeID", &V::OstrelSFXSkinModeID),
    Int(kStartUp, "OstrelSFXSkinIndex", &V::OstrelSFXSkinIndex),
    Int(kStartUp, "OstrelSFXSkinOptRecreateFolders", &V::OstrelSFXSkinOptRecreateFolders),
    Int(kStartUp, "OstrelSFXSkinOptOverwriteFiles", &V::OstrelSFXSkinOptOverwriteFiles),
    Text(kStartUp, "OstrelSFXSkinFileToBeLaunched", &V::OstrelSFXSkinFileToBeLaunched),
    Int(kStartUp, "SaveSettingsOnExit", &V::SaveSettingsOnExit),
    Int(kStartUp, "StartUpCheckShowDlg", &V::StartUpCheckShowDlg),
    Int(kStartUp, "StartUpMode", &V::StartUpMode),
    Int(kStartUp, "StartUpShowSplashScreenDlg", &V::StartUpShowSplashScreenDlg),
    Text(kStartUp, "MorvintelFullFilePath", &V::MorvintelFullFilePath),
    Text(kStartUp, "HalvoricFullFilePath", &V::HalvoricFullFilePath),
    Int("PromptDialogOptions", "PromptOnZipCommand", &V::PromptOnZipCommand),
    Int("PromptDialogOptions", "PromptOnViewCommand", &V::PromptOnViewCommand),
    Int("AutoStartOptions", "AnimateTrayIcon", &V::AnimateTrayIcon),
    Int("AutoStartOptions", "AutoLoadAtStartUp", &V::AutoLoadAtStartUp),
    Int("AutoStartOptions", "AlwaysMinimizeToTrayIcon", &V::AlwaysMinimizeToTrayIcon),
    Int("AutoStartOptions", "AlwaysOpenZipFilesInNewInstance", &V::AlwaysOpenZipFilesInNewInstance),
    Int("ExtractionOptions", "ExtractFilesMode", &V::ExtractFilesMode),
    Int("ExtractionOptions", "ExtractRecurseFlag", &V::ExtractRecurseFlag),
    Int("ExtractionOptions", "ExtractRecreateFolders", &V::ExtractRecreateFolders),
    Int("ExtractionOptions", "ExtractOpenUnZipFolder", &V::ExtractOpenUnZipFolder),
    Int("ExtractionOptions", "ExtractOverWriteFilesMode", &V::ExtractOverWriteFilesMode),
    Text("ExtractionOptions", "ExtractFilesFilterString", &V::ExtractFilesFilterString),
    Int(kShell, "ShellCntxMenusUsage", &V::ShellCntxMenusUsage),
    Int(kShell, "ShellCntxShowIconswMenus", &V::ShellCntxShowIconswMenus),
    Int(kShell, "ShellCntxCascadeMenus", &V::ShellCntxCascadeMenus),
    Int(kShell, "ShellCntxUseAddMenuItem1", &V::ShellCntxUseAddMenuItem1),
    Int(kShell, "ShellCntxUseAddMenuItem2", &V::ShellCntxUseAddMenuItem2),
    Int(kShell, "ShellCntxUseAddMenuItem3", &V::ShellCntxUseAddMenuItem3),
    Int(kShell, "ShellCntxUseExtractionMenuItem1", &V::ShellCntxUseExtractionMenuItem1),
    Int(kShell, "ShellCntxUseExtractionMenuItem2", &V::ShellCntxUseExtractionMenuItem2),
    Int(kShell, "ShellCntxUseExtractionMenuItem3", &V::ShellCntxUseExtractionMenuItem3),
    Int(kVolumes, "UseMVolSettings", &V::UseMVolSettings),
    Int(kVolumes, "MVolFormatMedia", &V::MVolFormatMedia),
    Int(kVolumes, "MVolLowFormatMedia", &V::MVolLowFormatMedia),
    Int(kVolumes, "MVolWipeMediaFlag", &V::MVolWipeMediaFlag),
    Int(kVolumes, "MVolForceZipCDUpFront", &V::MVolForceZipCDUpFront),
    Int(kVolumes, "MVolUsePredefinedSize", &V::MVolUsePredefinedSize),
    Int(kVolumes, "MVolCreateMVZipFilesOnRemovable", &V::MVolCreateMVZipFilesOnRemovable),
    Text(kVolumes, "MVolUserCustomSize", &V::MVolUserCustomSize),
    Text("LastDefaultOptions", "LastKnownRelPath", &V::LastKnownRelPath),
    Text("LastDefaultOptions", "LastCopyMoveToFolder", &V::LastCopyMoveToFolder, TextDefault::kCurrentFolder),
    Text("LastDefaultOptions", "LastFileViewAssociatedProgram", &V::LastFileViewAssociatedProgram),
    Text(kFolders, "DefaultTmpFldr", &V::DefaultTmpFldr, TextDefault::kTempFolder),
    Text(kFolders, "DefaultArcFldr", &V::DefaultArcFldr, TextDefault::kCurrentFolder),
    Text(kFolders, "DefaultExtrFldr", &V::DefaultExtrFldr, TextDefault::kCurrentFolder),
};

constexpr const char* kSettings = "Settings";

// Slot 3 with "FolderIndxID" gives "FolderIndxID3". Load and Save both build their slot names
// here, numbered from 0.
std::string SlotName(const char* prefix, std::size_t slot) { return prefix + std::to_string(slot); }

// Cuts a folder text to the field's length in characters, never inside a UTF-8 sequence.
std::string FieldText(std::string text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character, so they are not counted and no cut can fall
    // on them.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // The count is compared before it is raised, so the cut comes at the start of the first
    // character too many: with a length of 3, "abcd" would be cut at index 3 and give "abc".
    if (characters++ == COptionsValues::kFolderFieldLength) return text.substr(0, i);
  }
  return text;
}

// A variable that is set but empty is treated like a missing one, so the defaults for folders do
// not come out empty.
std::string Environment(const char* name, const char* fallback) {
  const char* value = getenv(name);
  return value && *value ? value : fallback;
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  // getcwd fails when the path does not fit the buffer or the folder no longer exists; the home
  // folder and then "/" stand in for it.
  return getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : Environment("HOME", "/");
}

}  // namespace

// Nothing is read here: the options keep their initial values until Load is called.
COptionsStore::COptionsStore(std::string program_key, registry::Store store)
    : program_key_(std::move(program_key)), store_(std::move(store)) {}

COptionsStore::~COptionsStore() {
  // The password leaves memory with the store.
  session_password_.assign(session_password_.size(), '\0');
}

// Zero until a Load finds a stored count, then that count, raised by one with each Save that
// reaches the store.
int COptionsStore::Runtimes() { return g_runtimes; }

// Joins the user root, the program key, "Settings" and the section with backslashes; Load and Save
// parse the result back into the steps of a key path.
std::string COptionsStore::SectionPath(const char* section) const {
  return std::string(registry::kCurrentUser) + "\\" + program_key_ + "\\" + kSettings + "\\" + section;
}

// Returns 1 when the store could be read, otherwise 0 with the reason in error_. The defaults are
// in place before the store is touched, so the folder options are filled even after a failure.
int COptionsStore::Load() {
  // The folders that serve as defaults are taken once, before any text that uses them.
  const std::string home = Environment("HOME", "/");
  const std::string current = CurrentFolder();
  const std::string temporary = Environment("TMPDIR", "/tmp");
  // Drops what an earlier Load or a caller left in the options, so a value missing from the store
  // comes out as its default and not as a leftover.
  static_cast<COptionsValues&>(*this) = COptionsValues();
  for (const OptionEntry& entry : kOptions) {
    if (!entry.text) continue;
    switch (entry.text_default) {
      case TextDefault::kEmpty:
        break;
      case TextDefault::kHome:
        this->*entry.text = home;
        break;
      case TextDefault::kCurrentFolder:
        this->*entry.text = current;
        break;
      case TextDefault::kTempFolder:
        this->*entry.text = temporary;
        break;
    }
  }
  // A store without the counter then gives 0, whatever an earlier Load had found.
  g_runtimes = 0;

  const int result = store_.Read([&](const registry::Key& root) {
    // Looks a section up without creating it. A null key means the section is not there, and both
    // readers below then leave their member alone.
    const auto section = [&](const char* name) -> const registry::Key* {
      std::vector<std::string> path;
      registry::ParseUserKeyPath(SectionPath(name), path);
      return registry::FindKey(root, path);
    };
    const auto read_number = [&](const registry::Key* key, std::string_view name, int& member) {
      const std::optional<registry::Value> value = key ? key->FindValue(name) : std::nullopt;
      // A value of another type is ignored and the default stays. The cast restores negative
      // numbers: Save writes -1 as 4294967295, and here it becomes -1 again.
      if (value && value->type == registry::kTypeDword) member = static_cast<int>(value->number);
    };
    const auto read_text = [&](const registry::Key* key, std::string_view name, std::string& member) {
      const std::optional<registry::Value> value = key ? key->FindValue(name) : std::nullopt;
      if (value && value->type == registry::kTypeString) member = value->text;
    };
    read_number(section(kPanels), "Runtimes", g_runtimes);
    for (const OptionEntry& entry : kOptions) {
      const registry::Key* key = section(entry.section);
      if (entry.number) read_number(key, entry.name, this->*entry.number);
      if (entry.text) read_text(key, entry.name, this->*entry.text);
    }
    const registry::Key* folders = section(kFolders);
    for (std::size_t slot = 0; slot < folder_slots.size(); ++slot) {
      FolderSlot& fields = folder_slots[slot];
      read_number(folders, SlotName("FolderIndxID", slot), fields.id);
      read_number(folders, SlotName("FolderLastUsed", slot), fields.use_last);
      read_text(folders, SlotName("LastUsedFolderPath", slot), fields.last_used);
      read_text(folders, SlotName("AlwaysUseFolderPath", slot), fields.always_use);
      // The store may hold a longer text than the field allows. SetFolderSlot cuts in the same
      // way, so both ways into a slot keep the limit.
      fields.last_used = FieldText(fields.last_used);
      fields.always_use = FieldText(fields.always_use);
    }
  });
  // Sent whether or not the read succeeded, and before error_ is brought up to date.
  if (status_sink_) status_sink_("Loading User Settings...");
  if (result != registry::kOk) {
    error_ = store_.ErrorText();
    return 0;
  }
  error_.clear();
  return 1;
}

// Returns 1 when neither the store nor the autostart entry left an error text, otherwise 0. The
// two steps do not depend on each other: a failure of the first does not stop the second.
int COptionsStore::Save() {
  // Kept apart until the update has succeeded. From a counter of 4 the store receives 5, and
  // g_runtimes turns 5 only afterwards; a failed update leaves it at 4.
  const int runtimes = g_runtimes + 1;
  int result = store_.Update([&](registry::Key& root) {
    // Yields a reference, unlike the lookup in Load, so the writes below need no test for a
    // missing section.
    const auto section = [&](const char* name) -> registry::Key& {
      std::vector<std::string> path;
      registry::ParseUserKeyPath(SectionPath(name), path);
      return registry::MakeKey(root, path);
    };
    const auto dword = [](int number) { return registry::Value::Dword(static_cast<std::uint32_t>(number)); };
    section(kPanels).SetValue("Runtimes", dword(runtimes));
    for (const OptionEntry& entry : kOptions) {
      registry::Key& key = section(entry.section);
      if (entry.number) key.SetValue(entry.name, dword(this->*entry.number));
      if (entry.text) key.SetValue(entry.name, registry::Value::String(this->*entry.text));
    }
    // This reference is held through the whole slot loop, which asks for no other section
    // meanwhile.
    registry::Key& folders = section(kFolders);
    for (std::size_t slot = 0; slot < folder_slots.size(); ++slot) {
      const FolderSlot& fields = folder_slots[slot];
      folders.SetValue(SlotName("FolderIndxID", slot), dword(fields.id));
      folders.SetValue(SlotName("FolderLastUsed", slot), dword(fields.use_last));
      folders.SetValue(SlotName("LastUsedFolderPath", slot), registry::Value::String(fields.last_used));
      folders.SetValue(SlotName("AlwaysUseFolderPath", slot), registry::Value::String(fields.always_use));
    }
    return registry::kOk;
  });
  // Starts the error text afresh, so the autostart message is joined to the result of this save
  // and not to an older one.
  error_ = result == registry::kOk ? std::string() : store_.ErrorText();
  if (result == registry::kOk) g_runtimes = runtimes;

  std::string autostart_error;
  // Any nonzero option writes an entry for the running program's path, and zero removes it; an
  // entry that was not there counts as removed.
  const bool autostart = AutoLoadAtStartUp ? WriteAutostartEntry(CUtilityKit::GetModulePath(nullptr), &autostart_error)
                                           : RemoveAutostartEntry(&autostart_error);
  // Two failures are joined with "; ", and a single one stands without the separator.
  if (!autostart) error_ += (error_.empty() ? "" : "; ") + autostart_error;
  if (error_.empty()) return 1;

  if (!g_save_failure_reported) {
    g_save_failure_reported = true;
    std::fprintf(stderr, "The settings could not be saved: %s\n", error_.c_str());
  }
  return 0;
}

void COptionsStore::SetSessionPassword(std::string_view password) {
  // Overwritten at its old length first, since a shorter new password would leave the tail of the
  // old one in the buffer.
  session_password_.assign(session_password_.size(), '\0');
  session_password_.assign(password);
}

// Null keeps the path remembered so far, whereas an empty text replaces it.
void COptionsStore::SetLastOpenedArchive(const char* path) {
  if (path) last_opened_archive_ = path;
}

void COptionsStore::SetFolderSlot(int slot, int use_last, const char* path) {
  // A number outside the table is ignored before any field has been changed.
  if (slot < 0 || static_cast<std::size_t>(slot) >= folder_slots.size()) return;
  FolderSlot& fields = folder_slots[static_cast<std::size_t>(slot)];
  fields.id = slot;
  fields.use_last = use_last;
  // A nonzero use_last sends the path to last_used, zero to always_use, and the other text stays
  // as it was. A null path changes the number and the mode alone.
  if (path) (use_last ? fields.last_used : fields.always_use) = FieldText(path);
}
