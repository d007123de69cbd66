#include "inplace/zip_in_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "common/settings_binding.h"
#include "common/utility_kit_paths.h"
#include "platform/ui/settings_store.h"
#include "platform/winbase/item_list.h"
#include "platform/zipkit/zip_result.h"
#include "platform/shell/selection_list.h"

namespace {

constexpr int kPathModeRelative = 0;

// The folder that holds a clean path, with its "/"; the root holds itself.
std::string ParentFolder(const std::string& path) { return path == "/" ? path : CUtilityKit::ExtractFolder(path); }

// The deepest folder that holds every entry, with its "/": the selection's folder, also for a list
// gathered from several folders (a search's results).
std::string CommonFolder(const std::vector<SelectionEntry>& entries) {
  std::string common;
  for (const SelectionEntry& entry : entries) {
    const std::string folder = ParentFolder(entry.path);
    if (common.empty()) common = folder;
    while (folder.compare(0, common.size(), common) != 0) {
      common.pop_back();
      common.resize(common.rfind('/') + 1);
    }
  }
  return common;
}

// One item of the file specification below the base folder: a folder takes all its names.
std::string SpecItem(const std::string& path, const std::string& baseFolder, bool folder) {
  const std::string name = CUtilityKit::GetRelativePath(path, baseFolder);
  if (!folder) return QuoteItem(name) + " ";
  return QuoteItem(name.empty() ? "*.*" : name + "/*.*") + " ";
}

// A name of dots alone would hide the archive or read as a folder of its own.
std::string NamedOrNew(const std::string& name) {
  return name.find_first_not_of('.') == std::string::npos ? "NewZIP" : name;
}

const SettingBinding<ZipInPlaceOptions> kBindings[] = {
    // A selected folder goes whole unless the user says otherwise, as the direct command stores it.
    {kZipSettingsSection, "RecursiveThruFolders", &ZipInPlaceOptions::recursiveFlag, 1},
    {kZipSettingsSection, "DeleteOriginalFiles", &ZipInPlaceOptions::deleteFlag, 0},
};

}  // namespace

ZipInPlaceOptions ZipInPlaceOptions::Load() {
  ZipInPlaceOptions options;
  LoadSettings(kBindings, registry::Store(), parvel_ui::ProfileKey(), options);
  return options;
}

void ZipInPlaceOptions::Save() const {
  registry::Store store;
  SaveSettings(kBindings, store, parvel_ui::ProfileKey(), *this);
}

std::string CleanPath(const std::string& path) {
  if (path.empty()) return path;
  std::filesystem::path full(path);
  if (full.is_relative()) {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    full = (error ? std::filesystem::path("/") : current) / full;
  }
  std::string clean = full.lexically_normal().string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

std::string SingleZipName(const std::string& path) {
  const CUtilityKit::PathParts parts = CUtilityKit::SplitPath(CleanPath(path));
  return parts.folder + NamedOrNew(parts.name) + ".zip";
}

ZipSelection SingleZipSelection(const std::string& path, const std::string& zipName, int action) {
  ZipSelection selection;
  selection.zipName = zipName;
  selection.directFlag = action >= 1 ? 1 : 0;
  const std::string clean = CleanPath(path);
  if (clean.empty()) return selection;
  selection.folderFlag = CUtilityKit::IsFolder(clean) ? 1 : 0;
  selection.baseFolder = ParentFolder(clean);
  selection.fileSpec = SpecItem(clean, selection.baseFolder, selection.folderFlag);
  return selection;
}

bool LoadSelectionList(const std::string& listPath, ZipSelection* selection) {
  *selection = ZipSelection();
  shell::SelectionList list;
  if (shell::ReadSelectionListFile(listPath, &list) != shell::ListReadResult::kOk) return false;
  selection->directFlag = list.directFlag != 0 ? 1 : 0;
  for (const std::string& path : list.paths) {
    const std::string clean = CleanPath(path);
    const bool folder = CUtilityKit::IsFolder(clean);
    selection->entries.push_back({folder ? SelectionEntry::kFolder : SelectionEntry::kFile, clean});
    if (folder) selection->folderFlag = 1;
  }
  selection->baseFolder = CommonFolder(selection->entries);
  for (const SelectionEntry& entry : selection->entries)
    selection->fileSpec += SpecItem(entry.path, selection->baseFolder, entry.kind == SelectionEntry::kFolder);
  selection->zipName = ListZipName(selection->entries);
  return true;
}

std::string ZipScopeText(const ZipSelection& selection, const std::string& singlePath, int recursiveFlag) {
  if (!selection.folderFlag) return "The selected files are stored; there is no folder to go into.";
  if (selection.entries.empty()) {
    const std::string name = "\"" + CUtilityKit::ExtractFileName(CleanPath(singlePath)) + "\"";
    return recursiveFlag ? "The folder " + name + " is stored with all its sub-folders."
                         : "Only the files directly in " + name + " are stored, without its sub-folders.";
  }
  return recursiveFlag ? "The selected folders are stored with all their sub-folders."
                       : "Only the files directly in the selected folders are stored, without their sub-folders.";
}

std::string ListZipName(const std::vector<SelectionEntry>& entries) {
  std::string reference;
  for (const SelectionEntry& entry : entries)
    if (entry.kind == SelectionEntry::kFolder) reference = entry.path;
  if (reference.empty() && !entries.empty()) reference = entries.back().path;
  const std::string holder = ParentFolder(CleanPath(reference));
  if (holder.size() <= 1) return "/NewZIP.zip";
  return holder + NamedOrNew(CUtilityKit::ExtractFileName(holder.substr(0, holder.size() - 1))) + ".zip";
}

int RunZip(const std::string& zipName, const ZipSelection& selection, const ZipInPlaceOptions& options,
           IZipServices& services) {
  if (zipName.empty()) return 1;
  // Without a base folder the kit would take the names of whatever folder the program runs in.
  if (selection.fileSpec.empty() || selection.baseFolder.empty()) return zipkit::kNothingSelected;
  const std::string& base = selection.baseFolder;
  const int recurse = options.recursiveFlag ? selection.folderFlag : 0;
  // The base folder's names, narrowed to the selected ones, stored below it.
  struct stat before {};
  const bool existed = ::stat(zipName.c_str(), &before) == 0;
  const int result =
      services.AddFiles(zipName, QuoteItem(base + "*.*"), selection.fileSpec, base, kPathModeRelative, recurse);
  // An archive this run began and did not finish is no archive of the user's.
  if (result != 0 && !existed) ::unlink(zipName.c_str());
  if (result != 0 || !options.deleteFlag || selection.entries.empty()) return result;

  std::vector<std::string> files;
  for (const SelectionEntry& entry : selection.entries)
    if (CUtilityKit::GetPathKind(entry.path) == CUtilityKit::kPathKindFile) files.push_back(entry.path);
  if (files.empty() || !services.ConfirmDeleteOriginals(static_cast<int>(files.size()))) return result;
  // Only what the archive now holds goes: a file the runner skipped, or one that changed size since, stays.
  std::map<std::string, std::uint64_t> members;
  for (const auto& [name, size] : services.ArchiveMembers(zipName)) members[name] = size;
  for (const std::string& file : files) {
    struct stat info {};
    const auto member = members.find(CUtilityKit::GetRelativePath(file, base));
    if (member != members.end() && ::stat(file.c_str(), &info) == 0 &&
        static_cast<std::uint64_t>(info.st_size) == member->second)
      ::unlink(file.c_str());
  }
  return result;
}
