// The in-place UnZIP's decisions, without widgets: where a direct run extracts, the options it keeps,
// and the run itself (extract, then on success the question before deleting the archive, then the
// destination opened), over services the dialog provides.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/zip/members_on_disk.h"

inline constexpr const char* kUnZipSettingsSection = "Settings\\QuorlixOstrelUnZipInPlace";

struct UnZipInPlaceOptions {
  int deleteFlag = 0;
  int overwriteFlag = 0;
  int recreateFlag = 1;

  static UnZipInPlaceOptions Load();
  void Save() const;
};

// Action 1: the archive's folder; action 2: a folder named after the archive beside it; otherwise empty
// (no destination, which a run refuses). Each ends in "/".
std::string DirectUnZipDestination(const std::string& archive, int action);

// The overwrite check box as the runner's mode: overwrite (3) when checked, otherwise ask (0).
int UnZipOverwriteMode(int overwriteFlag);

class IUnZipServices {
 public:
  virtual ~IUnZipServices() = default;
  // Extracts the members the file specification selects into the destination through the runner
  // (around the busy window); its result.
  virtual int Extract(const std::string& archive, const std::string& destination, const std::string& fileSpec,
                      const std::string& password, int recreateFlag, int overwriteMode) = 0;
  // The names of the encrypted members; *memberCount gets the number of all members.
  virtual std::vector<std::string> EncryptedMembers(const std::string& archive, std::size_t* memberCount) = 0;
  // The password prompt (false when cancelled).
  virtual bool AskPassword(std::string* password) = 0;
  // "Error encountered on ZIP decompression.", with the cause beneath it.
  virtual void ShowError(const std::string& details) = 0;
  // Whether every member of the archive now stands below the destination with its bytes
  // (CheckMembersOnDisk of common/zip/members_on_disk.h).
  virtual MembersOnDiskCheck CheckMembersOnDisk(const std::string& archive, const std::string& destination,
                                                bool recreateFolders, const std::string& password) = 0;
  // The question before deleting the archive; true for Yes.
  virtual bool ConfirmDeleteArchive(const std::string& archive) = 0;
  // Why the archive was kept although its deletion was asked for (ArchiveKeptText, or the system's
  // reason when it refused the deletion).
  virtual void ShowArchiveKept(const std::string& text) = 0;
  // The note that the archive's symbolic links were not made, which is by design (the kit's text, with
  // the links beneath it): every other member is out, so this is no failure.
  virtual void ShowLinksNotMade(const std::string& text) = 0;
  virtual void OpenFolder(const std::string& folder) = 0;
};

// Why an archive whose members the check did not find all on disk stays.
std::string ArchiveKeptText(const std::string& archive, const MembersOnDiskCheck& check);

// The run's result when every member was extracted but the archive asked to go could not be deleted.
inline constexpr int kArchiveNotDeleted = -2;

// The runner's result (0 success); -1 without a destination, when nothing is extracted. The kit asks
// no questions of its own about passwords, so an archive with encrypted members gets the prompt before
// it is extracted, and again after a wrong password (then for the encrypted members alone, the others
// being out already) until the user cancels, which stops the run with the kit's "cancelled". A cancel
// (there, at a question of the kit's or with Stop) is shown as no error; after any run that did not
// succeed, the folders the run made for its destination are removed again while nothing but folders
// came into them (once a file came, the tree stays as the run left it). The archive is deleted only
// when asked for, once every member it holds is proven on disk (a member the user chose not to
// overwrite is not), and after the question; otherwise it stays and the user is told which member
// holds its only copy. Links left out are a note: the run goes on as a success and the folder opens.
// An archive the system refuses to delete stays too: the user is told why, the
// destination still opens, and the run ends with kArchiveNotDeleted.
int RunUnZip(const std::string& archive, const std::string& destination, const UnZipInPlaceOptions& options,
             IUnZipServices& services);
