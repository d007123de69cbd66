/*
 * Adds the folders a path lacks and later takes back those it added, as long as they hold no
 * files. Create walks up from the path to the first existing level, has the tree made and
 * remembers the new levels. RemoveEmpty clears the last remembered level with its subfolders, then
 * goes outwards and stops at the first folder that rmdir refuses.
 */
#include "batch/made_folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/utility_kit_paths.h"

namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// rmdir refuses a folder that holds anything, so a file that arrives meanwhile is never lost.
bool RemoveEmptyTree(const std::string& folder) {
  if (DIR* listing = ::opendir(folder.c_str())) {
    // Subfolders are gathered and the listing closed before descending, so deep trees do not pile
    // up open directory handles.
    std::vector<std::string> children;
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string child = folder + "/" + name;
      struct stat info {};
      // lstat does not follow links, so a link to a folder is not entered and makes rmdir refuse
      // its parent.
      if (::lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) children.push_back(child);
    }
    ::closedir(listing);
    for (const std::string& child : children) RemoveEmptyTree(child);
  }
  return ::rmdir(folder.c_str()) == 0;
}

}  // namespace

bool CMadeFolders::Create(const std::string& path) {
  const std::string whole = WithoutTrailingSlashes(path);
  std::vector<std::string> missing;
  for (std::string level = whole; !level.empty() && level != "/" && !CUtilityKit::IsFolder(level);) {
    // With only /a present, /a/b/c gives /a/b/c first and then /a/b in front of it.
    missing.insert(missing.begin(), level);
    const std::size_t slash = level.rfind('/');
    if (slash == std::string::npos) break;
    level.resize(slash);
  }
  const bool made = CUtilityKit::CreateFolderTree(whole);
  // Checked level by level, so a tree that was made only in part is still recorded for removal.
  for (const std::string& level : missing)
    if (CUtilityKit::IsFolder(level)) m_made.push_back(level);
  return made;
}

void CMadeFolders::RemoveEmpty() const {
  if (m_made.empty()) return;
  if (!RemoveEmptyTree(m_made.back())) return;
  for (auto level = m_made.rbegin() + 1; level != m_made.rend(); ++level)
    if (::rmdir(level->c_str()) != 0) return;
}
