// The folders of one path below a root, opened level by level as OpenFolderLevel does (made where
// missing, never through a symbolic link) and kept open for the next path that shares them: the
// members of one folder, or of folders side by side, cost no walk from the root each.
//
// A tree thousands of levels deep would hold a descriptor for every level, so only the levels nearest
// the root and those nearest the end of the path stay open, as many as the owner gives the walk. A
// later path that turns off between them is walked again from the deepest level kept, one level at a
// time in the same way, so a link planted meanwhile at a level walked again refuses the path as it
// would on the first walk.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/safefs/unique_fd.h"

namespace safefs {

class FolderWalk {
 public:
  using Folder = std::shared_ptr<const UniqueFd>;
  // Levels kept open at most: a quarter of them nearest the root, the rest nearest the end of the
  // last path.
  static constexpr std::size_t kMostLevels = 32;

  // Keeps up to levelsKept levels open (at least the last one).
  explicit FolderWalk(Folder root, std::size_t levelsKept = kMostLevels)
      : root_(std::move(root)),
        rootLevels_(std::min(levelsKept, kMostLevels) / 4),
        endLevels_(std::max<std::size_t>(std::min(levelsKept, kMostLevels) - rootLevels_, 1)) {}

  // The folder parts[0] / ... / parts[count - 1] below the root (count 0: the root itself); null with
  // errno as OpenFolderLevel sets it when a level cannot be opened or made. beforeNew, when given, is
  // called with a level's index before that level is opened for the first time since the path walked
  // last left it (not when it is only walked again). made tells whether this walk made the folder, and
  // it has stayed open since: nothing in it predates the walk.
  Folder Open(const std::vector<std::string>& parts, std::size_t count,
              const std::function<void(std::size_t level)>& beforeNew = {}, bool* made = nullptr);

  // The components of the last path walked, up to the last level opened.
  const std::vector<std::string>& Parts() const { return parts_; }
  // The folder every path starts from.
  const Folder& Root() const { return root_; }
  // Its deepest folder; the root before the first walk.
  const Folder& Last() const { return levels_.empty() ? root_ : levels_.back().folder; }

 private:
  struct Level {
    Folder folder;  // null where the level is not kept open
    bool made = false;
    std::unordered_set<std::string> madeIn;  // the folders this walk made in it, where it made this one
  };
  bool Kept(std::size_t level, std::size_t depth) const { return level < rootLevels_ || level + endLevels_ >= depth; }

  Folder root_;
  std::size_t rootLevels_, endLevels_;
  std::vector<std::string> parts_;
  std::vector<Level> levels_;  // levels_[i] is parts_[0] / ... / parts_[i]; the last one always kept
};

}  // namespace safefs
