/*
 * Collects paths unchecked; the tests of place and kind run in the destructor, against what is on
 * disk at that moment.
 */
#include "common/settings/pending_deletion_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/utility/utility_kit_paths.h"

int CPendingDeletionList::Add(std::string_view path, int kind, int number) {
  entries_.push_back({kind, number, std::string(path)});
  return 0;
}

CPendingDeletionList::~CPendingDeletionList() {
  for (const Entry& entry : entries_) {
    if (entry.path.empty() || !CUtilityKit::IsInOwnTempFolder(entry.path)) continue;
    struct stat status;
    // lstat does not follow a symbolic link, so a link listed as a file is unlinked itself and its
    // target stays.
    if (lstat(entry.path.c_str(), &status) != 0) continue;  // already gone
    if (entry.kind == kFile && !S_ISDIR(status.st_mode)) {
      unlink(entry.path.c_str());
    } else if (entry.kind == kFolder && S_ISDIR(status.st_mode)) {
      CUtilityKit::DeleteFolderTree(entry.path, true);
    }
  }
}
