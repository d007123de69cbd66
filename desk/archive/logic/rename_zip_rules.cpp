/*
 * Splits the archive's path once, at construction, into folder and extension, so a typed name
 * needs only its last component to become a full path. The move is static, uses none of that state
 * and reports failures as errno values.
 */
#include "desk/archive/logic/rename_zip_rules.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "common/utility/utility_kit_paths.h"

CRenameZipRules::CRenameZipRules(std::string_view oldPath)
    : m_oldPath(oldPath),
      m_oldExtension(CUtilityKit::ExtractFileExt(oldPath)),
      m_oldFolder(CUtilityKit::ExtractFolder(oldPath)) {}

std::string CRenameZipRules::FileName() const { return CUtilityKit::ExtractFileName(m_oldPath, true); }

std::string CRenameZipRules::InformationText() const {
  const std::string name = FileName();
  return name.empty() ? std::string() : "Rename '" + name + "' to";
}

std::string CRenameZipRules::NewPath(std::string_view typed) const {
  // Folders typed with the name are dropped: a rename never moves the archive elsewhere.
  const CUtilityKit::PathParts typedParts = CUtilityKit::SplitPath(typed);
  if (typedParts.name.empty() && typedParts.extension.empty()) return std::string();
  const std::string& extension = typedParts.extension.empty() ? m_oldExtension : typedParts.extension;
  return CUtilityKit::MakePath(m_oldFolder, typedParts.name, extension);
}

int CRenameZipRules::MoveArchive(const std::string& oldPath, const std::string& newPath) {
  if (oldPath == newPath) return 0;
  if (renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL and ENOSYS are what an unsupported flag or system call gives; any other errno, such as
  // EEXIST for a taken name, is the final answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace flag: look first, then rename.
  struct stat existing;
  // lstat does not follow links, so even a symbolic link whose target is gone counts as a taken
  // name.
  if (lstat(newPath.c_str(), &existing) == 0) return EEXIST;
  return rename(oldPath.c_str(), newPath.c_str()) == 0 ? 0 : errno;
}
