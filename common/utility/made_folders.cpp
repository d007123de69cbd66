#include "common/utility/made_folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/utility/utility_kit_paths.h"

namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The folders of the tree, each before those below it; false when anything in it is not a folder, or
// cannot be read.
bool OnlyFolders(const std::string& folder, std::vector<std::string>* folders) {
  folders->push_back(folder);
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return false;
  bool only = true;
  std::vector<std::string> children;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string child = folder + "/" + name;
    struct stat info {};
    if (::lstat(child.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      only = false;
      break;
    }
    children.push_back(child);
  }
  ::closedir(listing);
  for (const std::string& child : children) only = only && OnlyFolders(child, folders);
  return only;
}

}  // namespace

bool CMadeFolders::Create(const std::string& path) {
  const std::string whole = WithoutTrailingSlashes(path);
  std::vector<std::string> missing;
  for (std::string level = whole; !level.empty() && level != "/" && !CUtilityKit::IsFolder(level);) {
    missing.insert(missing.begin(), level);
    const std::size_t slash = level.rfind('/');
    if (slash == std::string::npos) break;
    level.resize(slash);
  }
  const bool made = CUtilityKit::CreateFolderTree(whole);
  for (const std::string& level : missing)
    if (CUtilityKit::IsFolder(level)) m_made.push_back(level);
  return made;
}

void CMadeFolders::RemoveEmpty() const {
  if (m_made.empty()) return;
  std::vector<std::string> folders;
  if (!OnlyFolders(m_made.front(), &folders)) return;
  // Deepest first; rmdir refuses a folder that holds anything, so what arrives meanwhile is never lost.
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) ::rmdir(folder->c_str());
}
