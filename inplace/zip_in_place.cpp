#include "inplace/zip_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "common/records/zip_result_text.h"
#include "common/settings/program_keys.h"
#include "common/settings/settings_binding.h"
#include "common/utility/utility_kit_paths.h"
#include "platform/safefs/atomic_file.h"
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
void AppendSpecItem(std::string& spec, const std::string& path, const std::string& baseFolder, bool folder) {
  const std::string name = CUtilityKit::GetRelativePath(path, baseFolder);
  AppendListItem(spec, !folder ? name : name.empty() ? "*.*" : name + "/*.*");
}

// A name of dots alone would hide the archive or read as a folder of its own.
std::string NamedOrNew(const std::string& name) {
  return name.find_first_not_of('.') == std::string::npos ? "NewZIP" : name;
}

// The temporary a new archive is made in, beside the name it is to take: what the run made, and all
// that a failed run takes back.
class NewArchiveBeside {
 public:
  NewArchiveBeside() = default;
  NewArchiveBeside(const NewArchiveBeside&) = delete;
  NewArchiveBeside& operator=(const NewArchiveBeside&) = delete;
  ~NewArchiveBeside() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
  }

  bool Make(const std::string& target) {
    const CUtilityKit::PathParts parts = CUtilityKit::SplitPath(target);
    const safefs::UniqueFd folder(
        ::open(parts.folder.empty() ? "." : parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid()) return false;
    std::string name;
    const safefs::UniqueFd file(safefs::CreateTemporaryFile(folder.Get(), parts.name + parts.extension, 0666, &name));
    if (!file.Valid()) return false;
    m_path = parts.folder + name;
    return true;
  }
  const std::string& Path() const { return m_path; }
  bool Empty() const {
    struct stat info {};
    return ::lstat(m_path.c_str(), &info) != 0 || info.st_size == 0;
  }
  // Gives the archive its name unless something has taken the name meanwhile.
  bool PutInPlace(const std::string& target) {
    if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      // A file system without the flag: a link refuses a taken name as well.
      if (errno != EINVAL || ::link(m_path.c_str(), target.c_str()) != 0) return false;
      ::unlink(m_path.c_str());
    }
    m_path.clear();
    return true;
  }

 private:
  std::string m_path;
};

const SettingBinding<ZipInPlaceOptions> kBindings[] = {
    // A selected folder goes whole unless the user says otherwise, as the direct command stores it.
    {kZipSettingsSection, "RecursiveThruFolders", &ZipInPlaceOptions::recursiveFlag, 1},
    {kZipSettingsSection, "DeleteOriginalFiles", &ZipInPlaceOptions::deleteFlag, 0},
};

}  // namespace

ZipInPlaceOptions ZipInPlaceOptions::Load() {
  ZipInPlaceOptions options;
  LoadSettings(kBindings, registry::Store(), registry::UserKeyPath(kInPlaceProgramKey), options);
  return options;
}

void ZipInPlaceOptions::Save() const {
  registry::Store store;
  SaveSettings(kBindings, store, registry::UserKeyPath(kInPlaceProgramKey), *this);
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
  AppendSpecItem(selection.fileSpec, clean, selection.baseFolder, selection.folderFlag);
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
    AppendSpecItem(selection->fileSpec, entry.path, selection->baseFolder, entry.kind == SelectionEntry::kFolder);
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

std::string ZipTargetNote(const std::string& zipName, int result) {
  const std::string name = CleanPath(zipName);
  if (std::string missing = MissingFolderText(name); !missing.empty()) return missing;
  struct stat info {};
  if ((result == zipkit::kTruncated || result == zipkit::kInvalid) && ::stat(name.c_str(), &info) == 0 &&
      S_ISREG(info.st_mode))
    return name + " is not a ZIP archive; it was left as it was.";
  return std::string();
}

int RunZip(const std::string& zipName, const ZipSelection& selection, const ZipInPlaceOptions& options,
           IZipServices& services) {
  if (zipName.empty()) return 1;
  // Without a base folder the kit would take the names of whatever folder the program runs in.
  if (selection.fileSpec.empty() || selection.baseFolder.empty()) return zipkit::kNothingSelected;
  const std::string& base = selection.baseFolder;
  const int recurse = options.recursiveFlag ? selection.folderFlag : 0;
  // A name with nothing at it (not even a dangling link) gets a new archive made beside it; anything
  // standing there is the user's and is updated by the kit, which keeps it as it was on a failure.
  struct stat before {};
  const bool fresh = ::lstat(zipName.c_str(), &before) != 0 && errno == ENOENT;
  NewArchiveBeside beside;
  if (fresh && !beside.Make(zipName)) return zipkit::kCannotCreate;
  // The base folder's names, narrowed to the selected ones, stored below it.
  int result = services.AddFiles(fresh ? beside.Path() : zipName, QuoteItem(base + "*.*"), selection.fileSpec, base,
                                 kPathModeRelative, recurse);
  // An archive already holding every selected file at least as new is as the zip would leave it: the
  // originals it holds may still go.
  if (result == zipkit::kNothingSelected && !fresh) result = 0;
  // The kit updates the empty temporary: one still empty stored nothing, which is no new archive.
  if (result == 0 && fresh)
    result = beside.Empty() ? zipkit::kNothingSelected : beside.PutInPlace(zipName) ? 0 : zipkit::kCannotCreate;
  if (result != 0 || !options.deleteFlag || selection.entries.empty()) return result;

  std::vector<std::string> files;
  for (const SelectionEntry& entry : selection.entries)
    if (CUtilityKit::GetPathKind(entry.path) == CUtilityKit::kPathKindFile) files.push_back(entry.path);
  if (files.empty() || !services.ConfirmDeleteOriginals(static_cast<int>(files.size()))) return result;
  // Only what the archive now holds goes: a file the update passed over, or one that changed since, stays.
  std::vector<ArchivedFile> archived;
  for (const std::string& file : files) archived.push_back({file, CUtilityKit::GetRelativePath(file, base)});
  const HeldDeletions deletions = DeleteHeldFiles(archived, services.ArchiveHoldings(zipName));
  if (!deletions.kept.empty() || !deletions.failed.empty()) services.TellUndeleted(deletions);
  return deletions.failed.empty() ? result : kOriginalsNotDeleted;
}
