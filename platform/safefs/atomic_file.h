// Writing a file so that readers see either the old one or the complete new one, never a part.
//
// The bytes go to a temporary file beside the target, named ".<target name>.parvel-XXXXXXXX.tmp",
// which Commit flushes to disk (unless told not to), renames over the target and closes. A file
// that is discarded, fails, or whose writer dies leaves the old target as it was. A symbolic link
// standing at the target is replaced by the new file, never followed.
//
// Modes: a new file gets 0666 less the umask; a file that replaces another keeps the old one's
// permission bits (0777; set-id bits are not carried over to new contents); an explicit mode, when
// given, is set exactly.
//
// A writer that makes many new files (an extraction) may ask for newInPlace: a target that does not
// exist yet is then created under its own name (O_CREAT|O_EXCL|O_NOFOLLOW, private until Commit sets
// its mode) instead of beside it, which saves a temporary name and a rename per file. Discard and
// every failure remove it again, so a failed file still leaves nothing under the target's name; only
// a writer that dies mid-file leaves it part-written (no old file is lost, none stood there). A
// target that exists, a symbolic link included, is replaced through a temporary as above.
//
// While it is open the temporary file is locked (flock), and RemoveStaleTemporaries removes only
// files of the pattern above that no writer holds and that have not changed for a while: what a
// killed writer left, never a file of another program nor one still being written.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/safefs/unique_fd.h"

namespace safefs {

struct AtomicFileOptions {
  std::optional<mode_t> mode;  // exact permission bits; unset: the rule above
  // Flush the file and its folder to disk before Commit returns. Extraction of many members leaves
  // this off (as other extractors do); files that replace a user's only copy keep it on.
  bool durable = true;
  // Create a target that does not exist yet in place (see above).
  bool newInPlace = false;
  // With newInPlace and a mode that has had the process's umask taken off already: a new file is made
  // with that mode at once rather than private until Commit, which then sets no mode on it.
  bool modeUnderUmask = false;
};

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() { Discard(); }

  // Starts the temporary file for target (whose folder must exist). False with Error() set.
  bool Open(const std::string& target, const AtomicFileOptions& options = {});
  // The same for the file leaf in an open folder; the folder descriptor is duplicated.
  bool OpenAt(int folderFd, const std::string& leaf, const AtomicFileOptions& options = {});
  // The same in a folder held open by its owners together, so that a writer of many files in one
  // folder keeps one descriptor of it instead of one each.
  bool OpenAt(std::shared_ptr<const UniqueFd> folder, const std::string& leaf, const AtomicFileOptions& options = {});

  bool IsOpen() const { return file_.Valid(); }
  // Open for reading and writing, so a writer may read back and patch what it wrote.
  int Descriptor() const { return file_.Get(); }
  bool Write(const void* data, std::size_t size);
  // Puts the new file in place; false (and nothing changed) when it cannot.
  bool Commit();
  // Removes the temporary file; the target stays as it was.
  void Discard();

  // The errno of the last failure.
  int Error() const { return error_; }
  // The temporary file's name in the target's folder; empty for a new file made in place.
  const std::string& TemporaryName() const { return temporary_; }
  // True when the file is being written under the target's own name (newInPlace, a new target).
  bool InPlace() const { return inPlace_; }

 private:
  bool Fail();
  void RemoveInPlace();

  int Folder() const { return folder_ ? folder_->Get() : -1; }

  std::shared_ptr<const UniqueFd> folder_;
  UniqueFd file_;
  std::string leaf_;
  std::string temporary_;
  std::optional<mode_t> finalMode_;
  bool durable_ = true;
  bool inPlace_ = false;
  int error_ = 0;
};

// Writes the whole text to path as an AtomicFile; false with errno set when that fails.
bool ReplaceFileContents(const std::string& path, std::string_view text, const AtomicFileOptions& options = {});

// Creates a new temporary file of ours for targetLeaf in the open folder (the name pattern above,
// O_EXCL, createMode less the umask, not locked) and returns its descriptor, or -1 with errno set;
// *name receives its name. For a writer that makes several files and renames them itself (the
// volumes of a split archive); AtomicFile makes its own file this way.
int CreateTemporaryFile(int folderFd, std::string_view targetLeaf, mode_t createMode, std::string* name);

// Puts something made in one step (a link) at targetLeaf in the open folder the way Commit puts a file:
// make(folderFd, name) makes it under a free temporary name of the pattern above (0, or -1 with errno;
// EEXIST tries another name), which is then renamed over targetLeaf. What stood there is replaced,
// never followed, and never a folder. When either step fails the temporary goes and targetLeaf stays
// as it was; false with errno set.
bool PlaceUnderTemporaryName(int folderFd, std::string_view targetLeaf,
                             const std::function<int(int folderFd, const char* name)>& make);

// True when name is the pattern of a temporary file of ours for targetLeaf.
bool IsTemporaryOf(std::string_view name, std::string_view targetLeaf);

inline constexpr std::chrono::seconds kStaleTemporaryAge{10 * 60};

// Removes the temporary files of ours for target that no writer holds and that have not changed for
// minimumAge. Returns how many went.
int RemoveStaleTemporaries(const std::string& target, std::chrono::seconds minimumAge = kStaleTemporaryAge);

}  // namespace safefs
