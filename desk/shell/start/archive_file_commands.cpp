/*
 * Carries out the copy, move, mail, delete and rename commands on an archive file.
 * ArchiveFileOperation picks the sequence by its code, and the services ask the questions and
 * handle the windows in between. The file functions beneath return 0 or an errno value, which
 * FileOperationText turns into words. Windows are closed and opened after the file work has
 * succeeded, so a failure returns before that point.
 */
#include "desk/shell/start/archive_file_commands.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/utility/utility_kit_paths.h"
#include "platform/safefs/atomic_file.h"
#include "platform/safefs/unique_fd.h"

namespace {

// Compares device and inode, so two paths that meet through a symbolic or hard link count as one
// file. If either path cannot be read the answer is false, as with a target that does not exist
// yet.
bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool Exists(const std::string& path) {
  struct stat info;
  // Unlike stat, lstat also finds a symbolic link whose goal is missing, so that too leads to the
  // overwrite question.
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

int CopyArchiveFile(const std::string& source, const std::string& target) {
  if (IsSameFile(source, target)) return EINVAL;
  safefs::UniqueFd input(open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!input.Valid()) return errno;
  struct stat info;
  if (fstat(input.Get(), &info) != 0) return errno;
  safefs::AtomicFile output;
  if (!output.Open(target, {static_cast<mode_t>(info.st_mode & 0777), true})) return output.Error();
  // The target is not replaced before Commit, so each early return below leaves it alone.
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(input.Get(), buffer, sizeof buffer);
    // A signal interrupted the read before it got data; the read is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    if (!output.Write(buffer, static_cast<std::size_t>(got))) return output.Error();
  }
  return output.Commit() ? 0 : output.Error();
}

int MoveArchiveFile(const std::string& source, const std::string& target) {
  // Needed before rename, which reports success and does nothing when both names are hard links to
  // one file.
  if (IsSameFile(source, target)) return EINVAL;
  if (rename(source.c_str(), target.c_str()) == 0) return 0;
  if (errno != EXDEV) return errno;
  // Another file system: the copy is complete before the original goes.
  if (const int error = CopyArchiveFile(source, target)) return error;
  // If the original cannot be removed, its errno is returned and the finished copy stays.
  return unlink(source.c_str()) == 0 ? 0 : errno;
}

std::string FileOperationText(int error) {
  if (error == EINVAL) return "The source and the target are the same file.";
  return std::strerror(error);
}

int CopyOrMoveArchive(const std::string& path, bool move, ArchiveFileServices& services) {
  std::string folder;
  // The picker may set move, so the choice below uses its value after this call.
  if (!services.ChooseDestination(&folder, &move) || folder.empty()) return 0;
  const std::string target = CUtilityKit::MakePath(folder, CUtilityKit::ExtractFileName(path, true), "");
  const bool sameFile = IsSameFile(path, target);
  // The archive itself is not offered for overwriting; it goes on to the EINVAL result.
  if (!sameFile && Exists(target) && !services.AskOverwrite(target)) return 1;
  const int error = sameFile ? EINVAL : move ? MoveArchiveFile(path, target) : CopyArchiveFile(path, target);
  services.ShowCopyMoveResult(error == 0, target, FileOperationText(error));
  if (error != 0) return 0;
  services.CloseActiveArchive();
  services.OpenArchive(target);
  return 0;
}

int ArchiveFileOperation(int operation, const std::string& path, ArchiveFileServices& services) {
  if (path.empty()) return 1;
  switch (operation) {
    case archive_file_operation::Copy:
    case archive_file_operation::Move:
      // The result is not passed on: a declined overwrite gives 0 here.
      CopyOrMoveArchive(path, operation == archive_file_operation::Move, services);
      break;
    case archive_file_operation::Mail:
      // A missing mail program is told by the mail road itself; a mail program that fails, here.
      if (const int error = services.SendByMail(path); error != 0)
        services.ShowMailFailure(error > 0 ? FileOperationText(error) : std::string());
      break;
    case archive_file_operation::Delete:
      if (!services.AskDelete(path)) break;
      // The file goes first, so a failed delete keeps the window open.
      if (unlink(path.c_str()) != 0) {
        services.ShowDeleteFailed(path, FileOperationText(errno));
        break;
      }
      services.CloseActiveArchive();
      break;
    case archive_file_operation::Rename: {
      const std::string renamed = services.RenameWithDialog(path);
      if (renamed.empty()) break;
      // The old window would show a file that is no longer there.
      services.CloseActiveArchive();
      services.OpenArchive(renamed);
      break;
    }
    default:
      break;
  }
  return 0;
}
