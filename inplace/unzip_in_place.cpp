#include "inplace/unzip_in_place.h"

#include <unistd.h>

#include "common/utility_kit_paths.h"
#include "platform/ui/settings_store.h"
#include "platform/winbase/callback_codes.h"

UnZipInPlaceOptions UnZipInPlaceOptions::Load() {
  UnZipInPlaceOptions options;
  options.deleteFlag = parvel_ui::GetProfileInt(kUnZipSettingsSection, "DeleteOriginalZIP", 0);
  options.overwriteFlag = parvel_ui::GetProfileInt(kUnZipSettingsSection, "OverwriteExistingFiles", 0);
  options.recreateFlag = parvel_ui::GetProfileInt(kUnZipSettingsSection, "RecreateOriginalFolders", 1);
  return options;
}

void UnZipInPlaceOptions::Save() const {
  parvel_ui::WriteProfileInt(kUnZipSettingsSection, "DeleteOriginalZIP", deleteFlag);
  parvel_ui::WriteProfileInt(kUnZipSettingsSection, "OverwriteExistingFiles", overwriteFlag);
  parvel_ui::WriteProfileInt(kUnZipSettingsSection, "RecreateOriginalFolders", recreateFlag);
}

std::string DirectUnZipDestination(const std::string& archive, int action) {
  const CUtilityKit::PathParts parts = CUtilityKit::SplitPath(archive);
  if (action == 1) return parts.folder;
  if (action == 2) return parts.folder + parts.name + "/";
  return std::string();
}

int UnZipOverwriteMode(int overwriteFlag) { return overwriteFlag ? OverwriteMode::Overwrite : OverwriteMode::Ask; }

int RunUnZip(const std::string& archive, const std::string& destination, const UnZipInPlaceOptions& options,
             IUnZipServices& services) {
  // Without a destination the members would land wherever the program happened to start.
  if (destination.empty()) {
    services.ShowError();
    return -1;
  }
  std::string password;
  if (services.HasEncryptedMembers(archive) && !services.AskPassword(&password)) {
    services.ShowError();
    return -1;
  }
  const int result = services.Extract(archive, destination, password, options.recreateFlag,
                                      UnZipOverwriteMode(options.overwriteFlag));
  if (result != 0) {
    services.ShowError();
    return result;
  }
  if (options.deleteFlag && services.ConfirmDeleteArchive(archive)) ::unlink(archive.c_str());
  services.OpenFolder(destination);
  return 0;
}
