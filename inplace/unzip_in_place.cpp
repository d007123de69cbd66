#include "inplace/unzip_in_place.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/utility/made_folders.h"
#include "common/settings/program_keys.h"
#include "common/settings/settings_binding.h"
#include "common/utility/utility_kit_paths.h"
#include "common/records/zip_result_text.h"
#include "inplace/in_place_failure.h"
#include "platform/winbase/callback_codes.h"
#include "platform/winbase/item_list.h"
#include "platform/zipkit/zip_result.h"

namespace {

const SettingBinding<UnZipInPlaceOptions> kBindings[] = {
    {kUnZipSettingsSection, "DeleteOriginalZIP", &UnZipInPlaceOptions::deleteFlag, 0},
    {kUnZipSettingsSection, "OverwriteExistingFiles", &UnZipInPlaceOptions::overwriteFlag, 0},
    {kUnZipSettingsSection, "RecreateOriginalFolders", &UnZipInPlaceOptions::recreateFlag, 1},
};

// Why an archive the system refused to delete stays, in the form ArchiveKeptText gives the others.
std::string ArchiveNotDeletedText(const std::string& archive, int error) {
  return "The ZIP file '" + archive + "' was not deleted: " + std::strerror(error) + ".";
}

}  // namespace

UnZipInPlaceOptions UnZipInPlaceOptions::Load() {
  UnZipInPlaceOptions options;
  LoadSettings(kBindings, registry::Store(), registry::UserKeyPath(kInPlaceProgramKey), options);
  return options;
}

void UnZipInPlaceOptions::Save() const {
  registry::Store store;
  SaveSettings(kBindings, store, registry::UserKeyPath(kInPlaceProgramKey), *this);
}

std::string DirectUnZipDestination(const std::string& archive, int action) {
  const CUtilityKit::PathParts parts = CUtilityKit::SplitPath(archive);
  if (action == 1) return parts.folder;
  if (action == 2) return parts.folder + parts.name + "/";
  return std::string();
}

int UnZipOverwriteMode(int overwriteFlag) { return overwriteFlag ? OverwriteMode::Overwrite : OverwriteMode::Ask; }

std::string ArchiveKeptText(const std::string& archive, const MembersOnDiskCheck& check) {
  const std::string kept = "The ZIP file '" + archive + "' was not deleted";
  switch (check.verdict) {
    case MembersOnDisk::kMemberMissing:
      return kept + ": its member '" + check.member + "' was not extracted, so the ZIP file holds its only copy.";
    case MembersOnDisk::kMemberDiffers:
      return kept + ": its member '" + check.member +
             "' was not extracted (the file in its place holds other bytes), so the ZIP file holds its only copy.";
    case MembersOnDisk::kAll:
    case MembersOnDisk::kUnreadable:
      break;
  }
  return kept + ": its members could not be read back to prove that every one of them was extracted.";
}

int RunUnZip(const std::string& archive, const std::string& destination, const UnZipInPlaceOptions& options,
             IUnZipServices& services) {
  // Without a destination the members would land wherever the program happened to start.
  if (destination.empty()) {
    services.ShowError(std::string());
    return -1;
  }
  // A run that gave nothing takes back the folders it made for it; the user's cancel is told nothing.
  // One the kit cannot make either fails there, with its reason.
  CMadeFolders made;
  made.Create(destination);
  const auto failure = [&](int result) {
    made.RemoveEmpty();
    if (result != zipkit::kStopped)
      services.ShowError(InPlaceFailureDetails(result, {{archive, false}, {destination, true}}));
    return result;
  };
  std::size_t memberCount = 0;
  const std::vector<std::string> encrypted = services.EncryptedMembers(archive, &memberCount);
  std::string fileSpec = "*.*";
  std::string password;
  int result = 0;
  for (;;) {
    if (!encrypted.empty() && !services.AskPassword(&password)) return failure(zipkit::kStopped);
    result = services.Extract(archive, destination, fileSpec, password, options.recreateFlag,
                              UnZipOverwriteMode(options.overwriteFlag));
    if (result != zipkit::kBadPassword || encrypted.empty()) break;
    services.ShowError(InPlaceFailureDetails(result, {{archive, false}, {destination, true}}));
    if (encrypted.size() < memberCount) {
      std::vector<ListItem> names;
      for (const std::string& name : encrypted) names.push_back({name, true});
      fileSpec = FormatItemList(names);
    }
  }
  if (result == zipkit::kLinksNotMade) {
    services.ShowLinksNotMade(ZipResultTextFor(result));
    result = 0;
  }
  if (result != 0) return failure(result);
  if (options.deleteFlag) {
    // A successful run may still have left members out: the ones the user chose not to overwrite.
    const MembersOnDiskCheck check =
        services.CheckMembersOnDisk(archive, destination, options.recreateFlag != 0, password);
    if (check.verdict != MembersOnDisk::kAll) {
      services.ShowArchiveKept(ArchiveKeptText(archive, check));
    } else if (services.ConfirmDeleteArchive(archive) && ::unlink(archive.c_str()) != 0 && errno != ENOENT) {
      const int error = errno;
      // The members are out all the same: their folder still opens, but the run did not do all it was asked.
      services.ShowArchiveKept(ArchiveNotDeletedText(archive, error));
      result = kArchiveNotDeleted;
    }
  }
  services.OpenFolder(destination);
  return result;
}
