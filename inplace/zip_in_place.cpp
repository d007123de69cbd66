#include "inplace/zip_in_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "common/utility_kit_paths.h"
#include "platform/ui/settings_store.h"
#include "shellmenu/selection_list.h"

namespace {

constexpr int kPathModeRelative = 0;
constexpr int kPathModeFull = 1;

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void AddSelectionEntry(ZipSelection& selection, const std::string& path) {
  if (CUtilityKit::IsFolder(path)) {
    selection.fileSpec += "\"" + path + (path.ends_with('/') ? "" : "/") + "*.*\" ";
    selection.entries.push_back({SelectionEntry::kFolder, path});
    selection.folderFlag = 1;
  } else {
    selection.fileSpec += "\"" + path + "\" ";
    selection.entries.push_back({SelectionEntry::kFile, path});
  }
}

}  // namespace

ZipInPlaceOptions ZipInPlaceOptions::Load() {
  ZipInPlaceOptions options;
  options.recursiveFlag = parvel_ui::GetProfileInt(kZipSettingsSection, "RecursiveThruFolders", 0);
  options.relativeFlag = parvel_ui::GetProfileInt(kZipSettingsSection, "UseRelativePaths", 0);
  options.deleteFlag = parvel_ui::GetProfileInt(kZipSettingsSection, "DeleteOriginalFiles", 0);
  return options;
}

void ZipInPlaceOptions::Save() const {
  parvel_ui::WriteProfileInt(kZipSettingsSection, "RecursiveThruFolders", recursiveFlag);
  parvel_ui::WriteProfileInt(kZipSettingsSection, "UseRelativePaths", relativeFlag);
  parvel_ui::WriteProfileInt(kZipSettingsSection, "DeleteOriginalFiles", deleteFlag);
}

bool CanQuote(const std::string& path) { return path.find('"') == std::string::npos; }

ZipSelection SingleZipSelection(const std::string& path, const std::string& zipName, int action) {
  ZipSelection selection;
  selection.zipName = zipName;
  selection.directFlag = action >= 1 ? 1 : 0;
  if (path.empty() || !CanQuote(path)) return selection;
  selection.folderFlag = CUtilityKit::IsFolder(path) ? 1 : 0;
  const std::string trimmed = WithoutTrailingSlash(path);
  selection.fileSpec = "\"" + trimmed + (selection.folderFlag ? (trimmed == "/" ? "*.*" : "/*.*") : "") + "\"";
  return selection;
}

bool LoadSelectionList(const std::string& listPath, ZipSelection* selection) {
  shellmenu::SelectionList list;
  ZipSelection read;
  if (shellmenu::ReadSelectionListFile(listPath, &list) != shellmenu::ListReadResult::kOk) {
    *selection = ZipSelection();
    return false;
  }
  read.directFlag = list.directFlag != 0 ? 1 : 0;
  for (const std::string& path : list.paths) {
    if (!CanQuote(path)) {
      *selection = ZipSelection();
      return false;
    }
    AddSelectionEntry(read, path);
  }
  read.zipName = ListZipName(read.entries, &read.baseFolder);
  *selection = std::move(read);
  return true;
}

std::string ListZipName(const std::vector<SelectionEntry>& entries, std::string* baseFolder) {
  std::string reference;
  for (const SelectionEntry& entry : entries)
    if (entry.kind == SelectionEntry::kFolder) reference = entry.path;
  if (reference.empty() && !entries.empty()) reference = entries.back().path;
  std::string folder = CUtilityKit::ExtractFolder(WithoutTrailingSlash(reference));
  if (folder.empty()) folder = "/";
  *baseFolder = folder;
  const std::string holder = WithoutTrailingSlash(folder);
  if (holder == "/") return "/NewZIP.zip";
  return holder + "/" + CUtilityKit::ExtractFileName(holder) + ".zip";
}

std::string StoredName(const std::string& path, const std::string& baseFolder) {
  if (!baseFolder.empty()) return CUtilityKit::GetRelativePath(path, baseFolder);
  std::size_t start = 0;
  while (start < path.size() && path[start] == '/') ++start;
  return path.substr(start);
}

std::string RelativeIncludeList(const ZipSelection& selection) {
  std::string list;
  for (const SelectionEntry& entry : selection.entries) {
    const std::string name = CUtilityKit::GetRelativePath(WithoutTrailingSlash(entry.path), selection.baseFolder);
    list += "\"" + name + (entry.kind == SelectionEntry::kFolder ? "/*.*" : "") + "\" ";
  }
  return list;
}

int RunZip(const std::string& zipName, const ZipSelection& selection, const ZipInPlaceOptions& options,
           IZipServices& services) {
  if (zipName.empty()) return 1;
  // Relative names need the base folder with the kit's relative path mode; a single path has no base.
  const bool relative = options.relativeFlag && !selection.baseFolder.empty();
  const std::string base = relative ? selection.baseFolder : std::string();
  const int recurse = options.recursiveFlag ? selection.folderFlag : 0;
  // Relative names come from the base folder's names, narrowed to the selected ones.
  const int result =
      relative ? services.AddFiles(zipName, "\"" + base + "*.*\"", RelativeIncludeList(selection), base,
                                   kPathModeRelative, recurse)
               : services.AddFiles(zipName, selection.fileSpec, selection.fileSpec, base, kPathModeFull, recurse);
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
    const auto member = members.find(StoredName(file, base));
    if (member != members.end() && ::stat(file.c_str(), &info) == 0 &&
        static_cast<std::uint64_t>(info.st_size) == member->second)
      ::unlink(file.c_str());
  }
  return result;
}
