// What the rename dialog decides without widgets: the name it proposes, the path a typed name gives, and
// the move itself. The archive never leaves its folder, and a name typed without an extension keeps the
// archive's.
#pragma once

#include <string>
#include <string_view>

class CRenameZipRules {
 public:
  explicit CRenameZipRules(std::string_view oldPath);

  const std::string& OldPath() const { return m_oldPath; }
  // The archive's name with its extension: the name box's first text.
  std::string FileName() const;
  // "Rename '%s' to" with the file name; empty when the path names no file.
  std::string InformationText() const;
  static bool CanAccept(std::string_view typed) { return !typed.empty(); }
  // The archive's folder with the typed name's last component; empty when that component has no name.
  std::string NewPath(std::string_view typed) const;

  // 0 when the archive now sits at newPath (also when it is already there); otherwise the errno of the
  // failure. An existing file of the new name is never replaced (EEXIST).
  static int MoveArchive(const std::string& oldPath, const std::string& newPath);

 private:
  std::string m_oldPath;
  std::string m_oldExtension;
  std::string m_oldFolder;
};
