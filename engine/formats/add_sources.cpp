#include "engine/formats/add_sources.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "common/utility/utility_kit_files.h"
#include "common/utility/utility_kit_paths.h"
#include "platform/safefs/safe_destination.h"
#include "platform/winbase/item_list.h"
#include "platform/winbase/wildcard.h"

namespace {

std::string WithoutTrailingSlash(std::string name) {
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  return name;
}

// A path below a folder; either may be empty.
std::string Below(const std::string& folder, const std::string& path) {
  if (folder.empty() || path.empty()) return folder + path;
  return CUtilityKit::JoinPath(folder, path);
}

// Stored names follow the one rule of safe destinations; empty when the name would climb with "..".
std::string CleanStoredName(const std::string& name) {
  std::vector<std::string> parts;
  if (safefs::SplitStoredName(name, safefs::Backslash::NameCharacter, parts) != safefs::StoredName::Placed) return {};
  return safefs::JoinComponents(parts, parts.size());
}

class CCollector {
 public:
  explicit CCollector(bool relative) : relative_(relative) {}

  // A file or folder named without a wildcard, stored under the name given.
  void Named(const std::string& diskPath, const std::string& storedName) {
    const std::string stored = CleanStoredName(storedName);
    if (stored.empty()) {
      ++missing_;
      return;
    }
    sources_.push_back({diskPath, stored});
  }

  // The names of the folder that match the pattern; relative ones are stored below prefix.
  void Matching(const std::string& folder, const std::string& pattern, const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& child : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
      const std::string name = child.path().filename().string();
      if (CUtilityKit::MatchWildcardName(name, pattern) == 1) names.push_back(name);
    }
    if (error) ++missing_;
    // A chosen folder ("folder/*.*") that holds nothing is taken itself, or it would vanish from the
    // archive; one holding files is named by them. The items' own folder has no name to keep.
    const std::string chosen = WithoutTrailingSlash(relative_ ? prefix : folder);
    if (!error && names.empty() && (pattern == "*.*" || pattern == "*") && !chosen.empty()) {
      Named(WithoutTrailingSlash(folder), chosen);
      return;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string disk = Below(folder, name);
      Named(disk, relative_ ? prefix + name : disk);
    }
  }

  // One item, below the folder when one is given; relative ones are stored as they are written.
  void Item(const std::string& item, const std::string& folder) {
    const CUtilityKit::PathParts parts = CUtilityKit::SplitPath(item);
    const std::string name = parts.name + parts.extension;
    if (HasWildcard(name)) {
      Matching(Below(folder, parts.folder), name, parts.folder);
    } else {
      const std::string disk = Below(folder, item);
      Named(disk, relative_ ? item : disk);
    }
  }

  AddSources Result() { return {std::move(sources_), missing_}; }

 private:
  bool relative_;
  std::vector<AddSource> sources_;
  int missing_ = 0;
};

}  // namespace

AddSources CollectAddSources(const std::string& fileSpec, const std::string& includeList, bool relative) {
  CCollector collector(relative);
  const std::vector<std::string> includes = relative ? ItemNames(includeList) : std::vector<std::string>{};
  for (const std::string& named : ItemNames(fileSpec)) {
    const std::string item = WithoutTrailingSlash(named);
    const CUtilityKit::PathParts parts = CUtilityKit::SplitPath(item);
    const std::string name = parts.name + parts.extension;
    if (HasWildcard(name) && !includes.empty()) {
      // The include list names what is taken of the item's folder, each stored as it is written.
      for (const std::string& include : includes) collector.Item(WithoutTrailingSlash(include), parts.folder);
    } else if (relative) {
      collector.Item(name, parts.folder);  // stored below its own folder
    } else {
      collector.Item(item, "");
    }
  }
  return collector.Result();
}
