#include "platform/safefs/member_placer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>

#include "platform/safefs/file_mode.h"
#include "platform/winbase/descriptors.h"

namespace safefs {

MemberPlacer::MemberPlacer(std::string destination, Backslash backslash, bool recreateFolders)
    : destination_(std::move(destination)), backslash_(backslash), recreateFolders_(recreateFolders) {}

bool MemberPlacer::OpenDestination() {
  if (walk_) return true;
  auto root = std::make_shared<const UniqueFd>(safefs::OpenDestination(destination_));
  if (!root->Valid()) {
    error_ = errno;
    failedFolder_ = destination_;
    return false;
  }
  // Each level kept open is a descriptor: the walk keeps a quarter of those the process has left, the
  // rest being for the members' files and the folders they are written in.
  walk_.emplace(std::move(root), TasksForDescriptorsLeft(4, 0, FolderWalk::kMostLevels));
  return true;
}

Placement MemberPlacer::Place(std::string_view storedName, bool isFolder, std::string& target) {
  switch (SplitStoredName(storedName, backslash_, parts_)) {
    case StoredName::Leaves:
      return Placement::Refused;
    case StoredName::NothingLeft:
      return Placement::NothingLeft;
    case StoredName::Placed:
      break;
  }
  if (!recreateFolders_) {
    if (isFolder)
      parts_.clear();
    else
      parts_.erase(parts_.begin(), parts_.end() - 1);
  }
  return Walk(isFolder, target);
}

Placement MemberPlacer::PlaceComponents(std::vector<std::string> parts, bool isFolder, std::string& target) {
  parts_ = std::move(parts);
  if (parts_.empty()) return Placement::NothingLeft;
  return Walk(isFolder, target);
}

Placement MemberPlacer::Walk(bool isFolder, std::string& target) {
  folderMade_ = false;
  if (!OpenDestination()) return Placement::FolderFailed;
  // A name the system takes as no path is refused before any of its folders is walked: as deep as its
  // length allows, the walk would cost a level for every two bytes of it.
  std::size_t length = 0;
  for (const std::string& part : parts_) length += part.size() + 1;  // a separator or the closing NUL
  if (length > PATH_MAX) {
    error_ = ENAMETOOLONG;
    failedFolder_.clear();
    return Placement::FolderFailed;
  }
  const std::size_t folderLevels = isFolder ? parts_.size() : parts_.size() - 1;
  const std::vector<std::string>& last = walk_->Parts();
  std::size_t shared = 0;
  while (shared < last.size() && shared < folderLevels && last[shared] == parts_[shared]) ++shared;
  if (shared != folderLevels || last.size() != folderLevels) {
    lastFolderNew_ = false;  // another folder from here on; a new one says so below
    namesInNewFolder_.clear();
  }
  // Built in place: a tree thousands of levels deep would otherwise copy its path once a level.
  std::string path = destination_;
  std::vector<std::size_t> ends;
  ends.reserve(parts_.size());
  for (const std::string& part : parts_) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += part;
    ends.push_back(path.size());
  }
  bool made = false;
  const auto beforeNew = [&](std::size_t level) { guard_(path.substr(0, ends[level])); };
  if (!walk_->Open(parts_, folderLevels, guard_ ? beforeNew : std::function<void(std::size_t)>(), &made)) {
    error_ = errno;
    // The walk keeps the levels it opened: the next one is where it stopped.
    failedFolder_ = path.substr(0, ends[walk_->Parts().size()]);
    return error_ == ELOOP ? Placement::Refused : Placement::FolderFailed;
  }
  folderMade_ = made;
  if (folderLevels > shared) lastFolderNew_ = made;
  target = std::move(path);
  return Placement::Placed;
}

MemberPlacer::Folder MemberPlacer::Reopen(const std::vector<std::string>& parts, std::size_t count) {
  if (!walk_) {
    errno = EBADF;
    return nullptr;
  }
  return walk_->Open(parts, count);
}

bool MemberPlacer::FirstNameInNewFolder(const std::string& target) {
  // A folder of very many members is looked up name by name rather than kept in memory.
  constexpr std::size_t kMostNamesNoted = 1u << 16;
  if (!lastFolderNew_) return false;
  if (namesInNewFolder_.size() >= kMostNamesNoted) {
    lastFolderNew_ = false;
    namesInNewFolder_.clear();
    return false;
  }
  return namesInNewFolder_.insert(TargetLeaf(target)).second;
}

bool MemberPlacer::OpenFile(AtomicFile& file, const std::string& target, const AtomicFileOptions& options) {
  Folder folder = FolderOf();
  if (!folder) return false;
  if (!options.newInPlace || !options.mode || options.umask)
    return file.OpenAt(std::move(folder), TargetLeaf(target), options);
  // Read once, at the first file made in place with a mode of its own: the mode can then be given
  // at creation.
  if (!umask_) umask_ = ProcessUmask();
  AtomicFileOptions withUmask = options;
  withUmask.umask = umask_;
  return file.OpenAt(std::move(folder), TargetLeaf(target), withUmask);
}

bool MemberPlacer::StatTarget(const std::string& target, struct stat* info) const {
  const Folder& folder = FolderOf();
  return folder && ::fstatat(folder->Get(), TargetLeaf(target).c_str(), info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool MemberPlacer::NonFolderAt(const std::string& target) const {
  struct stat info {};
  return StatTarget(target, &info) && !S_ISDIR(info.st_mode);
}

std::string TargetLeaf(const std::string& target) {
  const auto slash = target.find_last_of('/');
  return slash == std::string::npos ? target : target.substr(slash + 1);
}

}  // namespace safefs
