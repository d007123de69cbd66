// The stored times of the folder members of one extraction. A member written into a folder moves the
// folder's own time, so the times are set last, once every member is written: deepest folder first,
// each reached again through the placer's walk (which follows no link) and set on its descriptor.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/safefs/member_placer.h"

namespace safefs {

class FolderTimes {
 public:
  // A folder member the placer has placed, with the time it holds; a later one of the same name wins.
  void Note(std::string storedName, std::time_t modified);
  // Sets every folder noted to its time (access and modification both); a folder that can no longer
  // be reached keeps the time it has. Forgets them.
  void Apply(MemberPlacer& placer);

 private:
  struct Folder {
    std::size_t depth;
    std::string name;
    std::time_t modified;
  };
  std::vector<Folder> folders_;
};

}  // namespace safefs
