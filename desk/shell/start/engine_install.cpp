/*
 * Records where the program lives, binds the engine library from that folder and tells whether the
 * helper libraries are in the process. LoadEngine has to run before CheckHelperLibraries, because
 * the check looks at what is loaded and loads nothing itself. The binding is kept in the object
 * for its accessors.
 */
#include "desk/shell/start/engine_install.h"

#include <link.h>

#include "common/settings/options_store.h"
#include "common/settings/registry_access.h"
#include "common/utility/utility_kit_paths.h"
#include "platform/archivelib/archive_library.h"

std::vector<std::string> EngineHelperLibraries() { return {"libarchive.so", "liblhasa.so"}; }

namespace {

// Walks the shared objects of this process and compares the start of each file name, so
// "libarchive.so" also matches "libarchive.so.13".
bool IsLoaded(const std::string& stem) {
  struct Search {
    const std::string* stem;
    bool found;
  } search{&stem, false};
  ::dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        const std::string name = CUtilityKit::ExtractFileName(info->dlpi_name ? info->dlpi_name : "");
        if (name.compare(0, s->stem->size(), *s->stem) == 0) s->found = true;
        // A nonzero return ends the walk at the first match.
        return s->found ? 1 : 0;
      },
      &search);
  return search.found;
}

}  // namespace

CEngineInstall::CEngineInstall(std::string programPath, registry::Store store)
    : program_path_(std::move(programPath)), store_(std::move(store)) {}

std::string CEngineInstall::ProgramFolder() const { return CUtilityKit::ExtractFolder(program_path_); }

int CEngineInstall::WriteInstallInfo() {
  CRegistryAccess registry(store_);
  // The two writes below name no key, so they depend on this one having been opened.
  if (registry.CreateKey(HKEY_CURRENT_USER, COptionsStore::kProgramKey, false) != 1) return 1;
  registry.SetStringValue("CurrentVersion", "v10", false);
  registry.SetStringValue("InstallationFolder", ProgramFolder(), true);
  return 1;
}

int CEngineInstall::LoadEngine(bool* fatalBox) {
  // The folder ends with "/", so the file name can be appended directly.
  binding_ = LoadArchiveEngine(ProgramFolder() + kEngineLibraryFile, nullptr);
  *fatalBox = binding_.status == EngineLoadStatus::ExportMissing ||
              binding_.status == EngineLoadStatus::ObjectNotMade ||
              binding_.status == EngineLoadStatus::InterfaceMissing;
  if (binding_.status != EngineLoadStatus::Loaded) return 0;
  // The engine binds libarchive at its first tar or RAR read. The archive manager binds it here, after its
  // window shows: the check of the helper libraries then finds it, and tells at the start when it is missing.
  BindArchiveLibrary();
  return 1;
}

int CEngineInstall::CheckHelperLibraries(const std::vector<std::string>& helpers) const {
  // One missing helper is enough for 0; an empty list gives 1.
  for (const std::string& helper : helpers)
    if (!IsLoaded(helper)) return 0;
  return 1;
}
