// Where the members of one extraction go on disk: a stored name is handed to one MemberPlacer, which
// the extraction's MemberWriter owns (member_writer.h), and nothing opens a target by its path.
//
// A name is split by the rule of safe_destination.h (drive prefix and leading separators dropped, "."
// and empty components dropped, ".." or a NUL refuses it); without recreated folders only its last
// component is kept. The destination is made with its parents when missing; every folder below it is
// opened (made where missing) one level at a time without following a link, so a symbolic link or a
// file in the way refuses the member. The destination and the folders of the last member stay open
// (the levels FolderWalk keeps, as many as a quarter of the descriptors left, at most 32), so the members
// of one folder cost no walk each: an extraction of many small files spends most of its time on the way
// to them. A folder the extraction has opened stays the one written into (no member replaces a folder).
// A name longer below the destination than the system takes as a path fails before any of it is walked.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/safefs/atomic_file.h"
#include "platform/safefs/folder_walk.h"
#include "platform/safefs/safe_destination.h"

namespace safefs {

enum class Placement {
  Placed,        // target names the member below the destination; its folders are open
  Refused,       // a ".." or a symbolic link in the way: it would leave the destination
  FolderFailed,  // the destination or a folder could not be made, or the name is too long: Error() says why
  NothingLeft,   // the name names the destination itself: a folder is there already, a file has no name
};

class MemberPlacer {
 public:
  using Folder = FolderWalk::Folder;

  MemberPlacer(std::string destination, Backslash backslash, bool recreateFolders);

  // Opens the destination (made with its parents when missing) unless it is open already; false with
  // Error() set. Place does it first; a caller that reports a missing destination before any member
  // calls it itself.
  bool OpenDestination();
  // Places the stored name; with isFolder the whole name is a folder and is made too, and target then
  // names that folder. target is left as it was unless the name is placed.
  Placement Place(std::string_view storedName, bool isFolder, std::string& target);
  // The same for a path below the destination that is split already and kept whole: a new name the
  // user gave for a member.
  Placement PlaceComponents(std::vector<std::string> parts, bool isFolder, std::string& target);

  // The components of the last name placed, as split (set even when its folders failed).
  const std::vector<std::string>& Components() const { return parts_; }
  // The errno of the last failure to open or make a folder.
  int Error() const { return error_; }
  // The path of the folder that failed last: the destination, or the level the walk stopped at; empty
  // when the name was refused as longer than the system takes as a path (Error() ENAMETOOLONG).
  const std::string& FailedFolder() const { return failedFolder_; }
  // True when the last target's folder was made by this placer and has stayed open since: nothing
  // there predates the extraction.
  bool FolderMade() const { return folderMade_; }

  // Called with the path of every folder the placing is about to open or make anew, before it does:
  // a writer with files still to be made lets one that would stand there be made first.
  void BeforeNewFolder(std::function<void(const std::string& path)> guard) { guard_ = std::move(guard); }
  // The folder the last target was placed in (where a name the overwrite question gave it lies too),
  // held for as long as a file being written in it needs it; null before the first placing.
  const Folder& FolderOf() const { return walk_ ? walk_->Last() : kNoFolder; }
  // The destination's folder; null before it was opened.
  Folder Destination() const { return walk_ ? walk_->Root() : nullptr; }
  // Walks again to the folder of components [0, count) placed before, for a writer that let its
  // descriptor go while it waited for one; null with errno set as Place's walk sets it.
  Folder Reopen(const std::vector<std::string>& parts, std::size_t count);
  // True when target's folder was made by this placer, every target placed since lies in it, and no
  // target of this name was noted in it before: nothing of this extraction stands there. Notes the
  // name. For a writer that notes every name it may write (the overwrite question's new names too),
  // so that the members of a new folder need no lookup each.
  bool FirstNameInNewFolder(const std::string& target);

  // Opens the member's file for target in the folder opened for it, under the umask the extraction
  // found at its first file made in place unless the options give one.
  bool OpenFile(AtomicFile& file, const std::string& target, const AtomicFileOptions& options);
  // What stands at target, looked up as OpenFile finds it and never through a link; false when
  // nothing does.
  bool StatTarget(const std::string& target, struct stat* info) const;
  // True when something other than a folder (a symbolic link included) stands at target.
  bool NonFolderAt(const std::string& target) const;

 private:
  Placement Walk(bool isFolder, std::string& target);

  std::string destination_;
  Backslash backslash_;
  bool recreateFolders_;
  std::function<void(const std::string& path)> guard_;
  inline static const Folder kNoFolder;
  std::optional<FolderWalk> walk_;  // from the destination's opening on
  std::vector<std::string> parts_;
  int error_ = 0;
  std::string failedFolder_;
  bool folderMade_ = false;
  bool lastFolderNew_ = false;  // the last folder was made by this placer and has been the last since
  std::unordered_set<std::string> namesInNewFolder_;
  std::optional<mode_t> umask_;
};

// The file name part of a target path.
std::string TargetLeaf(const std::string& target);

}  // namespace safefs
