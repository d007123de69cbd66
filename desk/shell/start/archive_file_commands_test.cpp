/*
 * Runs the archive commands on real files in test folders, with the questions and windows played
 * by a recorder. Each service call adds a word to one string, so a single comparison checks which
 * calls were made and in what order. The files are then read back to see what was really copied,
 * moved or kept. The last test calls the file functions directly.
 */
#include "desk/shell/start/archive_file_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/test_env.h"

namespace {

// Answers from its public fields, which a test sets before the call, and writes every call to
// steps. Each word ends in a space, so expected strings do too.
class RecordedServices : public ArchiveFileServices {
 public:
  bool ChooseDestination(std::string* chosen, bool* move) override {
    steps += "choose ";
    *chosen = folder;
    // The box can turn a copy into a move but leaves a requested move as it is.
    if (moveBox) *move = true;
    // An empty folder plays the cancelled picker.
    return !folder.empty();
  }
  bool AskOverwrite(const std::string&) override {
    steps += "overwrite? ";
    return overwrite;
  }
  void ShowCopyMoveResult(bool done, const std::string&, const std::string&) override {
    steps += done ? "done " : "failed ";
  }
  bool AskDelete(const std::string&) override {
    steps += "delete? ";
    return yes;
  }
  void ShowDeleteFailed(const std::string&, const std::string&) override { steps += "delete-failed "; }
  std::string RenameWithDialog(const std::string&) override {
    steps += "rename ";
    return renamed;
  }
  int SendByMail(const std::string& path) override {
    // Just the file name is recorded, since the folder differs between tests. A path without a
    // slash would be kept whole, because npos + 1 is 0.
    steps += "mail:" + path.substr(path.rfind('/') + 1) + " ";
    return mailError;
  }
  void ShowMailFailure(const std::string& text) override { steps += "mail-failed:" + text + " "; }
  void CloseActiveArchive() override { steps += "close "; }
  void OpenArchive(const std::string& path) override { steps += "open:" + path.substr(path.rfind('/') + 1) + " "; }

  std::string folder;
  bool moveBox = false;
  bool overwrite = true;
  bool yes = true;
  std::string renamed;
  int mailError = 0;
  std::string steps;
};

// Each row gives the request, the answers and the expected end state. The contents tell the files
// apart: "archive" is the source and "older" a file already at the target, so "older" afterwards
// means that it was not replaced. In the "own" rows archive and target are the same path, so both
// columns must show the untouched archive.
TEST(ArchiveFileCommands, CopyAndMoveAskBeforeReplacingAndNeverTouchTheArchiveItself) {
  const struct {
    const char* name;
    int operation;
    const char* destination;  // "own" for the archive's folder
    bool targetExists;
    bool overwrite;
    bool moveBox;
    const char* steps;
    const char* archiveAfter;  // "-" when gone
    const char* targetAfter;
  } cases[] = {
      {"copy", archive_file_operation::Copy, "to", false, true, false, "choose done close open:a.zip ", "archive",
       "archive"},
      {"move", archive_file_operation::Move, "to", false, true, false, "choose done close open:a.zip ", "-", "archive"},
      {"copy, the box says move", archive_file_operation::Copy, "to", false, true, true,
       "choose done close open:a.zip ", "-", "archive"},
      {"copy over, Yes", archive_file_operation::Copy, "to", true, true, false,
       "choose overwrite? done close open:a.zip ", "archive", "archive"},
      {"move over, Yes", archive_file_operation::Move, "to", true, true, false,
       "choose overwrite? done close open:a.zip ", "-", "archive"},
      {"move over, No", archive_file_operation::Move, "to", true, false, false, "choose overwrite? ", "archive",
       "older"},
      {"copy onto itself", archive_file_operation::Copy, "own", false, true, false, "choose failed ", "archive",
       "archive"},
      {"move onto itself", archive_file_operation::Move, "own", false, true, false, "choose failed ", "archive",
       "archive"},
      {"cancelled", archive_file_operation::Copy, "", false, true, false, "choose ", "archive", "-"},
  };
  for (const auto& c : cases) {
    const std::string dir = parvel_test::MakeDir("file-commands");
    const std::string to = parvel_test::MakeDir("file-commands-to");
    parvel_test::WriteFile(dir + "/a.zip", "archive");
    if (c.targetExists) parvel_test::WriteFile(to + "/a.zip", "older");
    RecordedServices services;
    // The table's short words become real folders here; the empty one stays empty and so cancels.
    services.folder = std::string(c.destination) == "own" ? dir : std::string(c.destination).empty() ? "" : to;
    services.overwrite = c.overwrite;
    services.moveBox = c.moveBox;
    // The result is 0 in every row, the declined overwrite included, so the steps and files have
    // to show the difference.
    EXPECT_EQ(ArchiveFileOperation(c.operation, dir + "/a.zip", services), 0) << c.name;
    EXPECT_EQ(services.steps, c.steps) << c.name;
    const std::string target = (std::string(c.destination) == "own" ? dir : to) + "/a.zip";
    const std::string archive =
        access((dir + "/a.zip").c_str(), F_OK) == 0 ? parvel_test::ReadFile(dir + "/a.zip") : "-";
    // In the cancelled row this looks in the other folder, where nothing may have appeared.
    const std::string copied = access(target.c_str(), F_OK) == 0 ? parvel_test::ReadFile(target) : "-";
    EXPECT_EQ(archive, c.archiveAfter) << c.name;
    EXPECT_EQ(copied, c.targetAfter) << c.name;
  }
}

TEST(ArchiveFileCommands, AFailedCopyKeepsTheWindowAndTheOldTarget) {
  const std::string dir = parvel_test::MakeDir("file-commands-fail");
  parvel_test::WriteFile(dir + "/a.zip", "archive");
  // A folder that is gone by the time the copy runs; and, where permissions stop this user, a
  // read-only folder holding an older copy.
  RecordedServices gone;
  gone.folder = dir + "/no-such-folder";
  // Nothing exists at the target, so no overwrite question comes. The rename fails with ENOENT
  // rather than EXDEV, so no copy is tried and the original stays.
  ArchiveFileOperation(archive_file_operation::Move, dir + "/a.zip", gone);
  EXPECT_EQ(gone.steps, "choose failed ");
  EXPECT_EQ(parvel_test::ReadFile(dir + "/a.zip"), "archive");
  // Root is not held back by folder permissions, so the second half would not fail for it.
  if (geteuid() == 0) return;
  const std::string to = parvel_test::MakeDir("file-commands-ro-to");
  parvel_test::WriteFile(to + "/a.zip", "older");
  // Without write permission on the folder neither a temporary file nor a rename into it is
  // possible, although the old copy can still be read.
  ASSERT_EQ(chmod(to.c_str(), 0555), 0);
  RecordedServices readOnly;
  readOnly.folder = to;
  ArchiveFileOperation(archive_file_operation::Copy, dir + "/a.zip", readOnly);
  // Write permission comes back before the checks, so the folder can be removed afterwards
  // whatever they say.
  chmod(to.c_str(), 0755);
  EXPECT_EQ(readOnly.steps, "choose overwrite? failed ");
  EXPECT_EQ(parvel_test::ReadFile(to + "/a.zip"), "older");
}

// The rows without a mail error leave out the last field and get 0. In the row with -1 there is no
// system text, so the recorded word ends right after its colon. The renamed path need not exist,
// because the recorder stands in for the dialog that moves the file.
TEST(ArchiveFileCommands, DeleteRenameAndMail) {
  const std::string dir = parvel_test::MakeDir("file-commands-other");
  const struct {
    int operation;
    bool yes;
    const char* renamed;
    bool fileThere;
    const char* steps;
    int mailError = 0;
  } cases[] = {
      {archive_file_operation::Delete, true, "", true, "delete? close "},
      {archive_file_operation::Delete, false, "", true, "delete? "},
      {archive_file_operation::Delete, true, "", false, "delete? delete-failed "},
      {archive_file_operation::Rename, true, "/d/b.zip", true, "rename close open:b.zip "},
      {archive_file_operation::Rename, true, "", true, "rename "},
      {archive_file_operation::Mail, true, "", true, "mail:a.zip "},
      // The mail program itself failed: the serious box, with the system's text when there is one.
      {archive_file_operation::Mail, true, "", true, "mail:a.zip mail-failed:Permission denied ", EACCES},
      {archive_file_operation::Mail, true, "", true, "mail:a.zip mail-failed: ", -1},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/a.zip";
    if (c.fileThere) {
      // An earlier row may have deleted the archive, so it is written again for each row that
      // needs it.
      parvel_test::WriteFile(path, "archive");
    } else {
      // For the failing delete the file must be absent; whether this call finds one does not
      // matter.
      unlink(path.c_str());
    }
    RecordedServices services;
    services.yes = c.yes;
    services.renamed = c.renamed;
    services.mailError = c.mailError;
    EXPECT_EQ(ArchiveFileOperation(c.operation, path, services), 0);
    EXPECT_EQ(services.steps, c.steps) << c.operation;
    // Just an accepted delete of an existing file has something to prove on the disk.
    if (c.operation == archive_file_operation::Delete && c.yes && c.fileThere) {
      EXPECT_NE(access(path.c_str(), F_OK), 0);
    }
  }
  RecordedServices none;
  // An empty path returns 1 before any service is asked, hence the empty steps.
  EXPECT_EQ(ArchiveFileOperation(archive_file_operation::Delete, "", none), 1);
  EXPECT_EQ(none.steps, "");
}

TEST(ArchiveFileCommands, ACopyKeepsTheArchivesPermissions) {
  const std::string dir = parvel_test::MakeDir("file-commands-mode");
  parvel_test::WriteFile(dir + "/a.zip", "archive");
  // 0640 is not what a new file usually gets (0644 with a umask of 022), so finding it on the copy
  // shows that it came from the source.
  ASSERT_EQ(chmod((dir + "/a.zip").c_str(), 0640), 0);
  ASSERT_EQ(CopyArchiveFile(dir + "/a.zip", dir + "/b.zip"), 0);
  struct stat info;
  ASSERT_EQ(stat((dir + "/b.zip").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // A missing source is not the same file as anything, so the rename is tried and its ENOENT comes
  // back unchanged.
  EXPECT_EQ(MoveArchiveFile(dir + "/missing.zip", dir + "/c.zip"), ENOENT);
}

}  // namespace
