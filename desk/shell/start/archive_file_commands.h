// The main frame's commands on the active archive's file as a whole: copy, move, rename, mail and
// delete. The questions, boxes and windows are services, so the sequences are tested without them.
// A copy or move onto the archive itself never touches it; a failure leaves the archive's window as it
// is and opens nothing; after a rename the window follows the new name.
#pragma once

#include <string>

namespace archive_file_operation {
enum : int { Move = 256, Copy = 257, Mail = 258, Delete = 259, Rename = 260 };
}  // namespace archive_file_operation

class ArchiveFileServices {
 public:
  virtual ~ArchiveFileServices() = default;
  // The destination picker for a copy (move false) or a move; false when cancelled. *move may turn a
  // copy into a move (the picker's own check box).
  virtual bool ChooseDestination(std::string* folder, bool* move) = 0;
  virtual bool AskOverwrite(const std::string& target) = 0;
  virtual void ShowCopyMoveResult(bool done, const std::string& target, const std::string& systemText) = 0;
  virtual bool AskDelete(const std::string& path) = 0;
  virtual void ShowDeleteFailed(const std::string& path, const std::string& systemText) = 0;
  // The rename dialog, which moves the file: the new path, or empty when cancelled.
  virtual std::string RenameWithDialog(const std::string& path) = 0;
  // 0, or when the mail program itself failed the errno of its start (-1 when the system gave none).
  // One that fails after it was left running is told by the services themselves when it ends.
  virtual int SendByMail(const std::string& path) = 0;
  // The serious mail failure, with the system's text of its code (empty when there was none).
  virtual void ShowMailFailure(const std::string& systemText) = 0;
  virtual void CloseActiveArchive() = 0;
  virtual void OpenArchive(const std::string& path) = 0;
};

// 0 after the operation or a cancelled choice, 1 when the user declined to overwrite.
int CopyOrMoveArchive(const std::string& path, bool move, ArchiveFileServices& services);
// The operation of its code on the archive at path; path empty means no archive window (result 1).
int ArchiveFileOperation(int operation, const std::string& path, ArchiveFileServices& services);

// The file operations beneath: 0, or the errno of the failure. The target is replaced only as a whole
// (a temporary file beside it, renamed over it), so a failed copy leaves it as it was. EINVAL when
// source and target are the same file.
int CopyArchiveFile(const std::string& source, const std::string& target);
int MoveArchiveFile(const std::string& source, const std::string& target);
// The text of such a result.
std::string FileOperationText(int error);
