/*
 * Runs the ZIP search over one folder with name filters only, opening it first so that -1 means
 * unlistable and a stopped walk still gives 1.
 */
#include "batch/zip_scan.h"

#include <dirent.h>

int ScanFolderForZips(const std::string& folder, bool recurse, const std::string& pattern, const ZipScanHooks& hooks) {
  if (folder.empty()) return -1;
  if (DIR* dir = ::opendir(folder.c_str())) {
    ::closedir(dir);
  } else {
    return -1;
  }
  ZipSearchCriteria criteria;
  criteria.folder = folder;
  criteria.recurse = recurse;
  criteria.namePattern = pattern;
  SearchFolderRecursive(criteria, hooks);
  return 1;
}
