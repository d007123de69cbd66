// The program's option values: kept in memory, loaded from and saved to the program's settings key in
// the registry store all at once. Each value member carries the name it is stored under, in the section
// "Settings\<section>" of the program key (texts are string values, all others DWORDs).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/registry/registry_store.h"

// The value members, apart so that two sets of values can be compared.
struct COptionsValues {
  // OptionsPanels ("Runtimes" is the process-wide run counter, COptionsStore::Runtimes)
  int ArchiveType = 4096;
  int CompressionAlg = 0;
  int MaskPasswrd = 0;
  // 1 once the user has chosen whether passwords are masked; until then they are, whatever
  // "MaskPasswrd" holds (earlier runs stored its default 0 without anyone choosing it).
  int MaskPasswrdChosen = 0;
  int ZipRecursive = 1;
  int OpenViewFileMode = 257;
  int EncryptionUsed = 0;
  int CurrentWinXPThemeUsed = 0;
  int ForceDosNames = 0;
  int BoostCompressionWithEnhancedDeflate = 0;
  int AddFilesValueMode = 0;
  int AddFilesIndexInCombo = 1;
  int CompressionValueMode = 7;
  int CompressionIndexInCombo = 2;
  int AddFilesActionValueMode = 4;
  int AddFilesActionIndexInCombo = 0;
  int ListViewExtendedFlags = 33;
  int CurrentToolbarId = 0;
  int ShowTextUnderCurrentToolbar = 1;
  int EnableToolbarsCustomization = 1;
  std::string Last_NewZip_Folder;   // default: the home folder
  std::string Last_OpenZip_Folder;  // default: the home folder
  std::string Last_FavZip_Folder;   // default: the home folder
  // StartUpOptions
  int OstrelSFXSkinModeID = 1;  // 0 no skin, else the skin table's row
  int OstrelSFXSkinIndex = 0;   // the builder's list row, kept while no skin is used
  int OstrelSFXSkinOptRecreateFolders = 1;
  int OstrelSFXSkinOptOverwriteFiles = 0;
  std::string OstrelSFXSkinFileToBeLaunched;
  int SaveSettingsOnExit = 1;
  int StartUpCheckShowDlg = 1;
  int StartUpMode = 21;
  int StartUpShowSplashScreenDlg = 1;
  std::string MorvintelFullFilePath;
  std::string HalvoricFullFilePath;
  // PromptDialogOptions
  int PromptOnZipCommand = 1;
  int PromptOnViewCommand = 1;
  // AutoStartOptions
  int AnimateTrayIcon = 0;
  int AutoLoadAtStartUp = 0;  // start at login: an autostart entry of the desktop
  int AlwaysMinimizeToTrayIcon = 0;
  int AlwaysOpenZipFilesInNewInstance = 0;
  // ExtractionOptions
  int ExtractFilesMode = 768;
  int ExtractRecurseFlag = 1;
  int ExtractRecreateFolders = 1;
  int ExtractOpenUnZipFolder = 1;
  int ExtractOverWriteFilesMode = 0;
  std::string ExtractFilesFilterString;
  // ShellCntxMenuOptions (also read by the file-manager menu, where a missing value counts as 0)
  int ShellCntxMenusUsage = 0;
  int ShellCntxShowIconswMenus = 0;
  int ShellCntxCascadeMenus = 0;
  int ShellCntxUseAddMenuItem1 = 1;
  int ShellCntxUseAddMenuItem2 = 1;
  int ShellCntxUseAddMenuItem3 = 1;
  int ShellCntxUseExtractionMenuItem1 = 1;
  int ShellCntxUseExtractionMenuItem2 = 1;
  int ShellCntxUseExtractionMenuItem3 = 1;
  // MultiVolumeOptions
  int UseMVolSettings = 0;
  int MVolFormatMedia = 0;
  int MVolLowFormatMedia = 0;
  int MVolWipeMediaFlag = 0;
  int MVolForceZipCDUpFront = 0;
  int MVolUsePredefinedSize = 1;
  int MVolCreateMVZipFilesOnRemovable = 1;
  std::string MVolUserCustomSize;
  // LastDefaultOptions
  std::string LastKnownRelPath;
  std::string LastCopyMoveToFolder;  // default: the current folder at load time
  std::string LastFileViewAssociatedProgram;
  // DefaultFolderOptions
  std::string DefaultTmpFldr;   // default: the temporary folder
  std::string DefaultArcFldr;   // default: the current folder at load time
  std::string DefaultExtrFldr;  // default: the current folder at load time

  // The three folder slots: open archive (0), extract (1), add files (2); folders are cut to 275
  // characters. Stored as "FolderIndxID%d", "FolderLastUsed%d", "LastUsedFolderPath%d" and
  // "AlwaysUseFolderPath%d" in DefaultFolderOptions.
  struct FolderSlot {
    int id = 0;
    int use_last = 0;  // which folder the slot's dialog starts in
    std::string last_used;
    std::string always_use;
    friend bool operator==(const FolderSlot&, const FolderSlot&) = default;
  };
  static constexpr std::size_t kFolderFieldLength = 275;
  std::array<FolderSlot, 3> folder_slots{{{0, 0, {}, {}}, {1, 0, {}, {}}, {2, 0, {}, {}}}};

  // Whether password boxes start masked; the state a box was left in, kept as the user's choice when it
  // differs (a box left as shown changes nothing).
  bool MasksPasswords() const { return MaskPasswrdChosen == 0 || MaskPasswrd != 0; }
  void ChooseMaskPasswords(bool masked) {
    if (masked == MasksPasswords()) return;
    MaskPasswrd = masked ? 1 : 0;
    MaskPasswrdChosen = 1;
  }

  friend bool operator==(const COptionsValues&, const COptionsValues&) = default;
};

class COptionsStore : public COptionsValues {
 public:
  static constexpr const char* kProgramKey = "Software\\Parvel\\Parvel Quendar v10";
  // The autostart entry's name, and the file that holds it in $XDG_CONFIG_HOME/autostart.
  static constexpr const char* kAutostartName = "Parvel Quendar v10";
  static constexpr const char* kAutostartFile = "parvel-quendar-v10.desktop";
  // The dialog theme's value, which the themed windows also read on their own.
  static constexpr const char* kThemeValue = "CurrentWinXPThemeUsed";

  // program_key: the program's key below HKEY_CURRENT_USER.
  explicit COptionsStore(std::string program_key = kProgramKey, registry::Store store = {});
  ~COptionsStore();
  COptionsStore(const COptionsStore&) = delete;
  COptionsStore& operator=(const COptionsStore&) = delete;

  // Reads every value; a missing value, or one of another type, gives its default. 0 (with ErrorText)
  // when the settings cannot be read at all; the values are then the defaults.
  int Load();
  // Raises the run counter and writes every value, then adds or removes the autostart entry. 0 when
  // anything could not be written; the first such failure of the process is also written to stderr, so
  // that a store that never saves (and so makes every start a first run) does not go unnoticed.
  int Save();
  const std::string& ErrorText() const { return error_; }

  // The process-wide run counter: 0 until the options were saved once.
  static int Runtimes();

  // Held in memory only, never stored; an empty text clears it.
  void SetSessionPassword(std::string_view password);
  const std::string& SessionPassword() const { return session_password_; }
  // Held in memory only; a null path changes nothing.
  void SetLastOpenedArchive(const char* path);
  const std::string& LastOpenedArchive() const { return last_opened_archive_; }
  // Remembers a folder of a slot (0-2; others are ignored): the slot's flag := use_last, and a given
  // path replaces its last-used folder when use_last is set, else its always-use folder.
  void SetFolderSlot(int slot, int use_last, const char* path);

  // Called with "Loading User Settings..." at the end of Load, when a program has a status bar to show it.
  void SetStatusSink(std::function<void(const std::string&)> sink) { status_sink_ = std::move(sink); }

 private:
  // The program key's "Settings", the key of every section.
  std::string SettingsKey() const;

  std::string program_key_;
  registry::Store store_;
  std::string error_;
  std::string session_password_;
  std::string last_opened_archive_;
  std::function<void(const std::string&)> status_sink_;
};

// The autostart entry of the program (XDG autostart, per user): written with the program's path, or
// removed. Both return false with *error set when the file cannot be written or removed.
bool WriteAutostartEntry(const std::string& program, std::string* error);
bool RemoveAutostartEntry(std::string* error);
std::string AutostartEntryPath();
