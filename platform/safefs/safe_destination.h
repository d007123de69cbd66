// Where a stored member name may be written: the one rule every reader of the suite applies, and
// the folder walk that makes it hold on disk.
//
// The rule for a stored name:
//   - the name is split on "/" (and on "\" as well for formats whose names use it: Backslash);
//   - a drive prefix at its start ("C:", "c:\") and every leading separator are dropped, so an
//     absolute name is written below the destination ("/etc/x" becomes "etc/x");
//   - empty and "." components are dropped;
//   - a ".." component, or a NUL byte, refuses the whole name: the member would leave the
//     destination, and the reader reports it with kResultLeavesDestination;
//   - a name with nothing left ("/", "./", "") names the destination itself and is skipped silently.
//
// The folder levels below the destination are opened (and made when missing) one at a time with
// openat and O_NOFOLLOW | O_DIRECTORY, so a symbolic link standing anywhere in the member's path,
// planted by an earlier member or by anyone else, is never followed: it refuses the member instead.
// The destination itself is the caller's choice and is opened as it is given.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/safefs/unique_fd.h"

namespace safefs {

// The one result, in every format, for a member that would leave the destination: a ".." name, or
// a symbolic link in the way of its folders.
inline constexpr int kResultLeavesDestination = 25;

enum class Backslash { NameCharacter, Separator };

enum class StoredName {
  Placed,       // parts holds at least one component
  NothingLeft,  // the name names the destination itself: skip it silently
  Leaves,       // refused: the member would leave the destination
};

// Splits a stored name into the components it is written under (see the rule above).
StoredName SplitStoredName(std::string_view stored, Backslash backslash, std::vector<std::string>& parts);

// The components joined with "/".
std::string JoinComponents(const std::vector<std::string>& parts, std::size_t count);

// Opens the folder name directly below parent, making it (0777 less the umask) when it is missing.
// -1 with errno when that fails: ELOOP when a symbolic link stands there, ENOTDIR when anything
// else that is not a folder does. created tells whether this call made the folder. parentNew: the
// parent was made by the caller, so the name is made before it is looked for (one call less when it is
// free, one more when it stands there already).
int OpenFolderLevel(int parentFd, const std::string& name, bool* created = nullptr, bool parentNew = false);

// Opens the destination, making it and its missing parents first; invalid with errno on failure.
UniqueFd OpenDestination(const std::string& path);

// The result a reader reports for a failed folder walk: kResultLeavesDestination for a symbolic
// link in the way, otherwise the caller's own result for a folder that cannot be made.
inline int FolderWalkResult(int error, int cannotCreate) {
  return error == ELOOP ? kResultLeavesDestination : cannotCreate;
}

}  // namespace safefs
