#include "platform/safefs/folder_times.h"

#include <sys/stat.h>

#include <algorithm>

namespace safefs {

void FolderTimes::Note(std::string storedName, std::time_t modified) {
  const auto depth = static_cast<std::size_t>(
      std::count_if(storedName.begin(), storedName.end(), [](char c) { return c == '/' || c == '\\'; }));
  folders_.push_back({depth, std::move(storedName), modified});
}

void FolderTimes::Apply(MemberPlacer& placer) {
  // Deepest first, so that a folder made again on the way to a deeper one cannot move the time of one
  // set before it; in the archive's order otherwise, so the last of a name is set last.
  std::stable_sort(folders_.begin(), folders_.end(),
                   [](const Folder& a, const Folder& b) { return a.depth > b.depth; });
  std::string target;
  for (const Folder& folder : folders_) {
    if (placer.Place(folder.name, true, target) != Placement::Placed) continue;
    const struct timespec times[2] = {{folder.modified, 0}, {folder.modified, 0}};
    ::futimens(placer.FolderOf()->Get(), times);
  }
  folders_.clear();
}

}  // namespace safefs
