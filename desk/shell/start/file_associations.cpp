/*
 * Decides whether the archive extensions still belong to the program and takes them back when
 * needed. CFileAssociations walks ArchiveTypeTable and reaches the desktop through its backend,
 * whose desktop version forwards to the shell functions. CheckFirstRun ties the steps together:
 * check, ask unless it is the first run, register, then set the menu defaults in the options.
 * Those defaults stay in memory until the options are saved or WriteShellMenuValues stores them.
 */
#include "desk/shell/start/file_associations.h"

#include <strings.h>

#include "common/settings/options_store.h"
#include "common/settings/registry_access.h"
#include "common/shell/utility_kit_shell.h"
#include "platform/safefs/xdg_dirs.h"
#include "platform/shell/file_types.h"
#include "platform/shell/launcher.h"
#include "shellmenu/shell_menu_options.h"

std::string DesktopAssociationBackend::AssociatedFileType(const std::string& extension) {
  // The shell:: prefix is needed: without it the name would find this method and call itself
  // forever.
  return shell::AssociatedFileType(extension);
}

void DesktopAssociationBackend::AssociateExtension(const std::string& extension, const std::string& contentType) {
  shell::AssociateExtension(extension, kDeskFileType, contentType);
}

void DesktopAssociationBackend::RegisterFileType(const std::string& openText, const std::string& program,
                                                 int iconIndex) {
  // "%1" marks the place in the command where the opened file's path goes.
  CUtilityKit::RegisterFileType(kDeskFileType, openText.c_str(), program.c_str(), "%1", nullptr, iconIndex);
}

void DesktopAssociationBackend::NotifyChanged() {
  // The desktop's cache of which entry opens which type; without the tool the list file alone holds.
  shell::CurrentLauncher().Start({"update-desktop-database", safefs::DataHome() + "/applications"}, true);
}

bool CFileAssociations::AreAssociationsMissing() {
  // A row with type 0 ends the table, so it must stay last.
  for (const ArchiveTypeRow* row = ArchiveTypeTable; row->type != 0; ++row) {
    // An extension without a file type yields an empty string, which differs from the program's
    // type and so counts as missing.
    if (strcasecmp(backend_.AssociatedFileType(row->extension).c_str(), kDeskFileType) != 0) return true;
  }
  return false;
}

// With iconIndex 0 and currentToolbarId 3 the entry gets icon 3; with iconIndex 2 it gets 2.
int CFileAssociations::RegisterAssociations(int iconIndex, int currentToolbarId) {
  // The entry comes first, so that each tie lists its type in the entry's MimeType.
  backend_.RegisterFileType(kOpenWithText, program_, iconIndex == 0 ? currentToolbarId : iconIndex);
  for (const ArchiveTypeRow* row = ArchiveTypeTable; row->type != 0; ++row)
    backend_.AssociateExtension(row->extension, row->contentType);
  // Called once after the loop, so a single refresh covers all the ties.
  backend_.NotifyChanged();
  missing_ = false;
  return 1;
}

int CFileAssociations::CheckFirstRun(bool firstRun, COptionsValues& options, const std::function<int()>& ask) {
  missing_ = AreAssociationsMissing();
  if (missing_) {
    // On the first run ask() is not called at all. Later, any answer other than 1 leaves the ties
    // as they are.
    if (firstRun || ask() == 1) {
      RegisterAssociations(0, options.CurrentToolbarId);
      missing_ = true;  // the flag keeps the check's result
    }
  }
  // Stands outside the missing_ branch, so a first run gets the defaults even when every extension
  // is already tied.
  if (firstRun) ApplyFirstRunShellMenuDefaults(options);
  return 0;
}

void ApplyFirstRunShellMenuDefaults(COptionsValues& options) {
  options.ShellCntxMenusUsage = 1;
  options.ShellCntxCascadeMenus = 0;
  options.ShellCntxShowIconswMenus = 1;
  options.ShellCntxUseAddMenuItem1 = 1;
  options.ShellCntxUseAddMenuItem2 = 1;
}

bool WriteShellMenuValues(const COptionsValues& options, registry::Store store) {
  CRegistryAccess registry(std::move(store));
  const std::string key = std::string(COptionsStore::kProgramKey) + "\\" + shellmenu::kOptionsSubKey;
  // The writes below pass an empty HKEY and no path, so they rely on the key opened here.
  if (registry.CreateKey(HKEY_CURRENT_USER, key, false) != 1) return false;
  const std::pair<const char*, int> values[] = {
      {"ShellCntxMenusUsage", options.ShellCntxMenusUsage},
      {"ShellCntxCascadeMenus", options.ShellCntxCascadeMenus},
      {"ShellCntxShowIconswMenus", options.ShellCntxShowIconswMenus},
      {"ShellCntxUseAddMenuItem1", options.ShellCntxUseAddMenuItem1},
      {"ShellCntxUseAddMenuItem2", options.ShellCntxUseAddMenuItem2},
  };
  bool written = true;
  for (std::size_t i = 0; i < std::size(values); ++i) {
    // The write stands left of &&, so an earlier failure does not keep later values from being
    // tried; one failure still makes the result false.
    written = registry.SetDwordValue(HKEY{}, values[i].first, static_cast<std::uint32_t>(values[i].second),
                                     i + 1 == std::size(values)) == 1 &&
              written;
  }
  return written;
}
