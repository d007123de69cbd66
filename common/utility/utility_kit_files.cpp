/*
 * Matches names against wildcards, joins a folder with a name and splits a path into stored parts.
 * MatchWildcardName reduces both arguments to their last component and goes through
 * MatchWildcardPart, which alone calls the matcher. CPathSplitter holds the parts of its latest
 * Split only.
 */
#include "common/utility/utility_kit_files.h"

#include "common/utility/utility_kit_paths.h"
#include "platform/winbase/wildcard.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

std::string_view LastComponent(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace CUtilityKit {

int MatchWildcardPart(std::string_view name, std::string_view pattern, std::size_t nameLength,
                      std::size_t patternLength) {
  // A length beyond the text is lowered to its size, so a caller may pass a larger one to mean the
  // whole text.
  name = name.substr(0, std::min(nameLength, name.size()));
  pattern = pattern.substr(0, std::min(patternLength, pattern.size()));
  return MatchWildcard(name, pattern, kDosNameRules) ? 1 : 0;
}

int MatchWildcardName(std::string_view filePath, std::string_view pattern) {
  const auto name = LastComponent(filePath);
  const auto wanted = LastComponent(pattern);
  if (filePath.empty() || pattern.empty()) return 0;
  return MatchWildcardPart(name, wanted, name.size(), wanted.size());
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (name.empty()) return {};
  std::string joined(folder);
  if (!joined.empty() && joined.back() != '/' && joined.back() != '\\') joined += '/';
  joined += name;
  return joined;
}

int FolderExists(std::string_view path) { return IsFolder(path) ? 1 : 0; }

}  // namespace CUtilityKit

void CPathSplitter::Split(std::string_view path) {
  auto parts = CUtilityKit::SplitPath(path);
  // All four fields are replaced, so a splitter used again keeps nothing of the path before.
  drive_.clear();
  folder_ = std::move(parts.folder);
  name_ = std::move(parts.name);
  extension_ = std::move(parts.extension);
}
