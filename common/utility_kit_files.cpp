/*
 * Matches file names against wildcard patterns, joins paths and splits them into parts.
 * MatchWildcardName reduces both arguments to their last component and passes them to
 * MatchWildcardPart, which runs Glob and then tries the special rule for names without a dot.
 * Matching ignores case and covers the whole name, not a part of it.
 */
#include "common/utility_kit_files.h"

#include "common/utility_kit_paths.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

bool SameLetter(char a, char b) {
  // tolower is undefined for negative values, so the characters pass through unsigned char first.
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool AnyOne(char c) { return c == '?' || c == '!'; }

// Iterative glob with one backtracking point: the last "*" seen absorbs one more character each time
// the rest fails, which is enough because "*" matches any run.
bool Glob(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0;
  std::size_t starPattern = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() && (AnyOne(pattern[p]) || SameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starPattern != std::string_view::npos) {
      // Goes back to just after the star and lets it take one more character. For abxb against *b
      // the first b matches too early, so the star grows to abx and the last b fits.
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so the pattern matches only if nothing but stars was left of it.
  return p == pattern.size();
}

std::string_view LastComponent(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace CUtilityKit {

int MatchWildcardPart(std::string_view name, std::string_view pattern, std::size_t nameLength,
                      std::size_t patternLength) {
  name = name.substr(0, std::min(nameLength, name.size()));
  pattern = pattern.substr(0, std::min(patternLength, pattern.size()));
  if (Glob(name, pattern)) return 1;
  // DOS habit: "name.*" also takes "name" itself.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    // For report against report.* this compares with report alone, and for README against *.* with
    // a single star.
    return Glob(name, pattern.substr(0, pattern.size() - 2)) ? 1 : 0;
  }
  return 0;
}

int MatchWildcardName(std::string_view filePath, std::string_view pattern) {
  const auto name = LastComponent(filePath);
  const auto wanted = LastComponent(pattern);
  if (filePath.empty() || pattern.empty()) return 0;
  return MatchWildcardPart(name, wanted, name.size(), wanted.size());
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  // Without a name there is no file to point at, so the result is empty and not the bare folder.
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
  // SplitPath works on native paths, which have no drive, so an earlier value must not remain.
  drive_.clear();
  folder_ = std::move(parts.folder);
  name_ = std::move(parts.name);
  extension_ = std::move(parts.extension);
}
