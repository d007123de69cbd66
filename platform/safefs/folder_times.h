// The stored times of the folder members of one extraction. A member written into a folder moves the
// folder's own time, so the times are set last, once every member is written: every folder after the
// folders below it, each reached again by a walk from the destination that follows no link, as the
// placer's does, and set on its descriptor.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/safefs/member_placer.h"
#include "platform/safefs/safe_destination.h"

namespace safefs {

class FolderTimes {
 public:
  // Names are split into folders by the rule the placer is given.
  explicit FolderTimes(Backslash backslash) : backslash_(backslash) {}

  // A folder member the placer has placed, with the time it holds; a later one of the same name wins.
  void Note(std::string storedName, std::time_t modified);
  // Sets every folder noted to its time (access and modification both); a folder that can no longer
  // be reached keeps the time it has. Forgets them.
  void Apply(MemberPlacer& placer);

 private:
  struct Folder {
    std::string name;
    std::time_t modified;
  };
  Backslash backslash_;
  std::vector<Folder> folders_;
};

}  // namespace safefs
