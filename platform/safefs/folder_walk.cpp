#include "platform/safefs/folder_walk.h"

#include <cerrno>

#include "platform/safefs/safe_destination.h"

namespace safefs {

FolderWalk::Folder FolderWalk::Open(const std::vector<std::string>& parts, std::size_t count,
                                    const std::function<void(std::size_t level)>& beforeNew, bool* made) {
  if (made) *made = false;
  std::size_t shared = 0;
  while (shared < parts_.size() && shared < count && parts_[shared] == parts[shared]) ++shared;
  parts_.resize(shared);
  levels_.resize(shared);
  std::size_t from = shared;
  while (from > 0 && !levels_[from - 1].folder) --from;
  Folder at = from == 0 ? root_ : levels_[from - 1].folder;
  // Levels kept for the last path that the new one passes deeper than are let go.
  for (std::size_t i = 0; i < from; ++i)
    if (!Kept(i, count)) levels_[i] = {};
  for (std::size_t i = from; i < count; ++i) {
    const bool fresh = i >= shared;
    if (fresh && beforeNew) beforeNew(i);
    // In a folder that holds only what this walk made, a folder it has not made there is made first.
    const bool surelyNew = i > 0 && levels_[i - 1].made && levels_[i - 1].madeIn.count(parts[i]) == 0;
    bool madeNow = false;
    const int fd = OpenFolderLevel(at->Get(), parts[i], &madeNow, surelyNew);
    if (fd < 0) {
      const int error = errno;
      parts_.resize(i);
      levels_.resize(i);
      if (i > 0) levels_[i - 1].folder = at;  // the deepest level stays open
      errno = error;
      return nullptr;
    }
    at = std::make_shared<const UniqueFd>(fd);
    if (fresh) {
      parts_.push_back(parts[i]);
      levels_.emplace_back();
    }
    // A level let go and walked again may be another folder by now: only one held since it was made counts.
    levels_[i] = Kept(i, count) ? Level{at, madeNow, {}} : Level{};
    if (madeNow && i > 0 && levels_[i - 1].made) levels_[i - 1].madeIn.insert(parts[i]);
  }
  if (made && count > 0) *made = levels_[count - 1].made;
  return at;
}

}  // namespace safefs
