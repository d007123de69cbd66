// The one writer of an extraction's members: every reader hands it a stored name, the member's kind
// and metadata, and bytes, and never touches the disk itself. It owns the MemberPlacer that decides
// where a name lands, and it writes each kind there in one form:
//
// - A file is made under its own name where nothing stands there, and otherwise under a temporary
//   name renamed over what stands there once it is whole (AtomicFile's newInPlace). Its mode and time
//   are set before that rename; a file discarded or failed leaves what stood there as it was.
// - A link is made under the same temporary name and renamed over what stands there (never over a
//   folder), so a link that cannot be made leaves the old file too.
// - A folder's time is set at Finish, after those of the folders below it, since every member
//   written into a folder moves its time.
//
// The overwrite question stays the reader's: it is asked between Place and the writing, in the
// reader's own words. A file may be opened on any thread through OpenMemberFile; the rest runs on the
// extraction's thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/safefs/atomic_file.h"
#include "platform/safefs/folder_times.h"
#include "platform/safefs/member_placer.h"

namespace safefs {

enum class MemberKind { File, Folder, SymbolicLink, HardLink };

struct MemberMetadata {
  // A file's exact permission bits; unset: 0666 less the umask, or those of the file it replaces.
  std::optional<mode_t> mode = std::nullopt;
  // The process's umask as the caller read it, for a file opened on a worker through OpenMemberFile
  // (MemberWriter::Open reads it once itself): a new file is then made with its mode at once.
  std::optional<mode_t> umask = std::nullopt;
  // The member's modification and access times; unset: the writing leaves them.
  std::optional<std::time_t> modified = std::nullopt;
  std::optional<std::time_t> accessed = std::nullopt;
};

// Opens the file of a member for leaf in the open folder as the writer opens every file. Thread-safe.
bool OpenMemberFile(AtomicFile& file, MemberPlacer::Folder folder, const std::string& leaf,
                    const MemberMetadata& metadata);
// Gives the whole file its times and puts it in place; false (the old file kept) when it cannot.
bool CommitMemberFile(AtomicFile& file, const MemberMetadata& metadata);

class MemberWriter {
 public:
  MemberWriter(std::string destination, Backslash backslash, bool recreateFolders);
  MemberWriter(const MemberWriter&) = delete;
  MemberWriter& operator=(const MemberWriter&) = delete;
  ~MemberWriter() { Finish(); }

  // The walk, for the questions a reader asks between placing a member and writing it.
  MemberPlacer& Placer() { return placer_; }
  const MemberPlacer& Placer() const { return placer_; }

  // Places the stored name of a member of this kind (a folder is made there); see MemberPlacer::Place.
  Placement Place(std::string_view storedName, MemberKind kind, std::string& target) {
    return placer_.Place(storedName, kind == MemberKind::Folder, target);
  }

  // Opens the file for the member placed at target, in the folder opened for it; false with
  // file.Error() set.
  bool Open(AtomicFile& file, const std::string& target, const MemberMetadata& metadata);
  // Writes a member whose bytes are all in hand at target; false with errno set.
  bool WriteWhole(const std::string& target, const void* data, std::size_t size, const MemberMetadata& metadata);
  // Makes a symbolic link holding text at target, with the member's times; false with errno set.
  bool MakeSymbolicLink(const std::string& text, const std::string& target, const MemberMetadata& metadata = {});
  // Makes target a hard link of the file at source (a path the caller found below the destination);
  // false with errno set.
  bool MakeHardLink(const std::string& source, const std::string& target);
  // Makes target a copy of the file at source (found as above), never read through a link; false
  // with errno set.
  bool CopyFile(const std::string& source, const std::string& target, const MemberMetadata& metadata);
  // A folder member placed by this writer: its time is set at Finish; a later one of the same name wins.
  void NoteFolder(std::string storedName, std::time_t modified) { folderTimes_.Note(std::move(storedName), modified); }

  // Sets the folders' times, each after those below it. Called once every member is written (and by the destructor).
  void Finish() { folderTimes_.Apply(placer_); }

 private:
  bool PlaceLink(const std::string& target, const std::function<int(int folderFd, const char* name)>& make);

  MemberPlacer placer_;
  FolderTimes folderTimes_;
};

}  // namespace safefs
