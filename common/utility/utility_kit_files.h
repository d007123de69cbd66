// Path and file operations shared by the engine library, the wizard, the batch tool and the in-place
// tool: wildcard names, a small path splitter and the folder + name join. The splitting and folder
// operations they build on (ExtractFileName, ExtractFolder, GetPathKind, CreateFolderTree, ...) are the
// utility kit's path helpers; this file adds only what those do not have.
#pragma once

#include <string>
#include <string_view>

namespace CUtilityKit {

// Case-insensitive wildcard match of one name against one pattern: "*" stands for any run of
// characters (none included), "?" and "!" for exactly one. A pattern ending in ".*" also takes a name
// without a dot, so "*.*" takes every name. Folders of either argument are ignored (the part after the
// last "/"); an empty path or pattern answers 0.
int MatchWildcardName(std::string_view filePath, std::string_view pattern);

// The same match on the first nameLength characters of name and patternLength characters of pattern.
int MatchWildcardPart(std::string_view name, std::string_view pattern, std::size_t nameLength,
                      std::size_t patternLength);

// The folder, a "/" unless the folder is empty or already ends in "/" or "\", then the name. An empty
// name gives an empty text; an empty folder gives the name alone.
std::string JoinPath(std::string_view folder, std::string_view name);

// 1 when the path is an existing folder (the utility kit's IsFolder: a status test, the current folder
// is never changed).
int FolderExists(std::string_view path);

}  // namespace CUtilityKit

// One native path split once with the utility kit's SplitPath; the drive is always empty on Linux.
class CPathSplitter {
 public:
  CPathSplitter() = default;
  explicit CPathSplitter(std::string_view path) { Split(path); }
  virtual ~CPathSplitter() = default;

  void Split(std::string_view path);
  const std::string& Drive() const { return drive_; }
  const std::string& Folder() const { return folder_; }
  const std::string& Name() const { return name_; }
  const std::string& Extension() const { return extension_; }

 private:
  std::string drive_;
  std::string folder_;
  std::string name_;
  std::string extension_;
};
