#include "batch/zip_scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "common/utility_kit_files.h"
#include "common/utility_kit_paths.h"

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

int Scan(const std::string& folder, bool recurse, const std::string& pattern, const ZipScanHooks& hooks, int& count) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return -1;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (hooks.stop && hooks.stop()) return 1;
    const std::string name = entry->d_name;
    // Only the two entries themselves: "a." and "..b" are real folder and file names here.
    if (name == "." || name == "..") continue;
    const std::string path = folder + name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      if (!recurse) continue;
      const std::string child = path + "/";
      if (hooks.entering) hooks.entering(child, count);
      Scan(child, recurse, pattern, hooks, count);
      continue;
    }
    // A link to a file counts as that file; a link to a folder is never entered.
    if (S_ISLNK(status.st_mode) && (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))) continue;
    if (!S_ISREG(status.st_mode) || status.st_size == 0) continue;
    if (!CUtilityKit::MatchWildcardName(name, pattern)) continue;
    ++count;
    _ZIP_SEARCH_VECTOR_ITEM record;
    record.m_szZipItemFileName = name;
    record.m_szZipItemFolderName = folder;
    record.m_szZipItemDescription = zip_rows::DescriptionOf(name);
    record.m_ulZipItemSize = static_cast<std::uint64_t>(status.st_size);
    record.m_ulZipItemModified = status.st_mtime;
    if (hooks.found) hooks.found(record);
  }
  return 1;
}

}  // namespace

int ScanFolderForZips(const std::string& folder, bool recurse, const std::string& pattern, const ZipScanHooks& hooks) {
  if (folder.empty()) return -1;
  const std::string start = folder.back() == '/' ? folder : folder + "/";
  int count = 0;
  return Scan(start, recurse, pattern, hooks, count);
}
