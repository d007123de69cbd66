// Whole wizard jobs through the real ZIP command runner and self-extractor writer, checked with the
// Debian peers.
#include "wizard/wizard_job.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "platform/zipkit/zip_result.h"
#include "testing/test_env.h"
#include "wizard/add_password.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;
namespace Op = WizardOperation;

class WizardJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PARVEL_REQUIRE_TOOL("unzip");
    PARVEL_REQUIRE_TOOL("zip");
    dir = parvel_test::MakeDir("job");
    WriteFile(dir + "/src/report.txt", "quarterly figures\n");
    WriteFile(dir + "/src/notes/a.txt", std::string(40000, 'a'));
    WriteFile(dir + "/src/notes/b.txt", "bee\n");
    WriteFile(dir + "/src/keep.txt", "stays\n");
    record.m_strZipFileName = dir + "/out.zip";
    record.m_strFilesList = {dir + "/src/report.txt", dir + "/src/notes/*.*"};
  }
  std::int32_t Run(WizardAddChoices choices = {}) {
    CWizardJob job(record, std::move(choices), parvel_test::SuiteDir() + "/Skins");
    job.SetQuestions(questions);
    const std::int32_t result = job.Run();
    processed = job.ProcessedNames();
    undeleted = job.DeleteProcessedFiles();
    writtenSfx = job.WrittenSfx();
    failure = job.FailureReason(result);
    return result;
  }
  static std::string Listing(const std::string& archive) {
    std::string out;
    RunTool({"unzip", "-Z1", archive}, &out);
    return out;
  }
  std::string dir;
  KelvaskJobRecord record;
  JobQuestions questions;
  std::vector<std::string> processed;
  CWizardJob::Undeleted undeleted;
  std::string writtenSfx;
  std::string failure;
};

TEST_F(WizardJobTest, NewArchiveFromFilesIsReadByUnzip) {
  record.m_nOperation = Op::NewZip;
  ASSERT_EQ(Run(), 0);
  std::string out;
  EXPECT_EQ(RunTool({"unzip", "-t", record.m_strZipFileName}, &out), 0) << out;
  const std::string names = Listing(record.m_strZipFileName);
  const std::string stored = dir.substr(1) + "/src/";
  EXPECT_NE(names.find(stored + "report.txt"), std::string::npos) << names;
  EXPECT_NE(names.find(stored + "notes/a.txt"), std::string::npos) << names;
  EXPECT_EQ(names.find("keep.txt"), std::string::npos) << names;
  EXPECT_TRUE(fs::exists(dir + "/src/report.txt"));  // nothing deleted without the option
}

// The add-files dialog's choices as ParvelDesk's add takes them: paths relative to the folder the files
// were picked in (a folder among them, with a blank in its name), full paths, names only; its action
// and level.
TEST_F(WizardJobTest, TheAddDialogsChoicesShapeTheArchive) {
  WriteFile(dir + "/src/my notes/c.txt", "sea\n");
  const std::string full = dir.substr(1) + "/src/";
  struct Case {
    const char* what;
    int pathMode;
    bool recurse;
    std::vector<std::string> stored;
  } cases[] = {
      {"relative", 0, true, {"report.txt", "my notes/c.txt", "notes/a.txt", "notes/b.txt"}},
      {"full paths", 1, true, {full + "report.txt", full + "my notes/c.txt", full + "notes/a.txt"}},
      {"names only", 2, true, {"report.txt", "c.txt", "a.txt", "b.txt"}},
      {"relative, no subfolders", 0, false, {"report.txt", "my notes/c.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(record.m_strZipFileName);
    WriteFile(dir + "/src/my notes/deeper/d.txt", "dee\n");
    record.m_nOperation = Op::NewZip;
    record.m_strBaseFolder = dir + "/src/";
    record.m_strFilesList = {dir + "/src/report.txt", dir + "/src/my notes/*.*", dir + "/src/notes/*.*"};
    WizardAddChoices choices;
    choices.fromDialog = true;
    choices.pathMode = c.pathMode;
    choices.recurse = c.recurse;
    ASSERT_EQ(Run(choices), 0);
    const std::string names = Listing(record.m_strZipFileName);
    for (const std::string& name : c.stored)
      EXPECT_NE(names.find(name + "\n"), std::string::npos) << name << " in\n" << names;
    EXPECT_EQ(names.find("keep.txt"), std::string::npos) << names;
    EXPECT_EQ(names.find("d.txt\n") != std::string::npos, c.recurse) << names;
    if (c.pathMode != 1) {
      EXPECT_EQ(names.find(dir.substr(1)), std::string::npos) << names;
    }
  }

  // Freshen replaces only the members that are there; Store keeps the data as it is.
  fs::remove(record.m_strZipFileName);
  ASSERT_EQ(RunTool({"zip", "-q", record.m_strZipFileName, "report.txt"}, nullptr, dir + "/src"), 0);
  WriteFile(dir + "/src/report.txt", std::string(5000, 'r'));
  fs::last_write_time(dir + "/src/report.txt", fs::file_time_type::clock::now() + std::chrono::minutes(1));
  record.m_nOperation = Op::UpdateZip;
  record.m_bFasterCompression = 1;  // lowers no level below its own
  WizardAddChoices freshen;
  freshen.fromDialog = true;
  freshen.action = 1;
  freshen.level = 0;
  ASSERT_EQ(Run(freshen), 0);
  EXPECT_EQ(Listing(record.m_strZipFileName), "report.txt\n");
  std::string verbose;
  RunTool({"unzip", "-v", record.m_strZipFileName}, &verbose);
  EXPECT_NE(verbose.find("5000  Stored"), std::string::npos) << verbose;
}

// A file the archive holds that the system will not delete (its folder on a read-only mount) is named
// with the reason, and a scheduled run that was to delete it does not end 0 although the archive is whole.
TEST_F(WizardJobTest, AFileThatCouldNotBeDeletedFailsTheScheduledRun) {
  record.m_nOperation = Op::NewZip;
  record.m_bDeleteAfterZip = 1;
  const int status = parvel_test::RunWithReadOnlyFolder(dir + "/src", [&] {
    CWizardJob job(record, {}, parvel_test::SuiteDir() + "/Skins");
    const std::int32_t result = job.Run();
    if (result != 0) return 2;
    const CWizardJob::Undeleted undeleted = job.DeleteProcessedFiles();
    if (undeleted.failed.size() != 3u || !undeleted.deleted.empty()) return 3;
    if (FirstUndeletedText(undeleted).find(": Read-only file system") == std::string::npos) return 4;
    if (Listing(record.m_strZipFileName).empty()) return 5;
    return ReportScheduledRun(true, result, "/b.zip", &job).status == 1 ? 0 : 6;
  });
  if (status == parvel_test::kNoReadOnlyMount) GTEST_SKIP() << "no user namespace to make a read-only folder in";
  EXPECT_EQ(status, 0);
  for (const char* stays : {"report.txt", "notes/a.txt", "notes/b.txt"}) EXPECT_TRUE(fs::exists(dir + "/src/" + stays));
}

TEST_F(WizardJobTest, DeleteAfterARelativeAddRemovesTheAddedFiles) {
  record.m_nOperation = Op::NewZip;
  record.m_bDeleteAfterZip = 1;
  record.m_strBaseFolder = dir + "/src/";
  WizardAddChoices relative;
  relative.fromDialog = true;
  ASSERT_EQ(Run(relative), 0);
  EXPECT_EQ(processed.size(), 3u);
  EXPECT_TRUE(undeleted.failed.empty());
  EXPECT_TRUE(undeleted.kept.empty());
  for (const char* gone : {"report.txt", "notes/a.txt", "notes/b.txt"})
    EXPECT_FALSE(fs::exists(dir + "/src/" + gone)) << gone;
  EXPECT_TRUE(fs::exists(dir + "/src/keep.txt"));
}

TEST_F(WizardJobTest, PasswordOfTheAddOptionsEncryptsTheArchive) {
  record.m_nOperation = Op::NewZip;
  ASSERT_EQ(Run({"secret", 1}), 0);
  std::string out;
  EXPECT_EQ(RunTool({"unzip", "-t", "-P", "secret", record.m_strZipFileName}, &out), 0) << out;
  EXPECT_NE(RunTool({"unzip", "-t", "-P", "wrong", record.m_strZipFileName}, &out), 0);
}

TEST_F(WizardJobTest, UpdateKeepsTheMembersThatWereThere) {
  WriteFile(dir + "/old/first.txt", "first\n");
  ASSERT_EQ(RunTool({"zip", "-q", record.m_strZipFileName, "first.txt"}, nullptr, dir + "/old"), 0);
  record.m_nOperation = Op::UpdateZip;
  record.m_strFilesList = {dir + "/src/report.txt"};
  ASSERT_EQ(Run(), 0);
  const std::string names = Listing(record.m_strZipFileName);
  EXPECT_NE(names.find("first.txt"), std::string::npos) << names;
  EXPECT_NE(names.find("report.txt"), std::string::npos) << names;
}

TEST_F(WizardJobTest, ExtractRecreatesTheFiles) {
  ASSERT_EQ(RunTool({"zip", "-qr", record.m_strZipFileName, "."}, nullptr, dir + "/src"), 0);
  record.m_nOperation = Op::Extract;
  record.m_strUnZipFolder = dir + "/dest/";
  ASSERT_EQ(Run(), 0);
  for (const char* name : {"report.txt", "notes/a.txt", "notes/b.txt", "keep.txt"})
    EXPECT_EQ(ReadFile(dir + "/dest/" + name), ReadFile(dir + "/src/" + name)) << name;
}

TEST_F(WizardJobTest, ExtractWithoutDestinationRunsNothing) {
  ASSERT_EQ(RunTool({"zip", "-qr", record.m_strZipFileName, "."}, nullptr, dir + "/src"), 0);
  record.m_nOperation = Op::Extract;
  EXPECT_EQ(Run(), kJobNotRun);
}

TEST_F(WizardJobTest, WrongPasswordEndsWithAnError) {
  ASSERT_EQ(RunTool({"zip", "-q", "-P", "right", record.m_strZipFileName, "report.txt"}, nullptr, dir + "/src"), 0);
  record.m_nOperation = Op::Extract;
  record.m_strUnZipFolder = dir + "/dest/";
  record.m_strPassword = "wrong";
  const std::int32_t result = Run();
  EXPECT_NE(result, 0);
  EXPECT_EQ(JobResultTextId(result), 118);
  EXPECT_FALSE(fs::exists(dir + "/dest/report.txt"));
}

// A damaged member is named in the reason, and the destination the failed run made goes again.
TEST_F(WizardJobTest, ADamagedMemberIsNamedAndTheFoldersMadeForItGo) {
  ASSERT_EQ(RunTool({"zip", "-q0", record.m_strZipFileName, "report.txt"}, nullptr, dir + "/src"), 0);
  std::string bytes = ReadFile(record.m_strZipFileName);
  bytes[30 + static_cast<unsigned char>(bytes[26]) + static_cast<unsigned char>(bytes[28])] ^= 0x55;
  WriteFile(record.m_strZipFileName, bytes);
  record.m_nOperation = Op::Extract;
  record.m_strUnZipFolder = dir + "/made/deeper/";
  CWizardJob job(record, {}, "");
  const std::int32_t result = job.Run();
  EXPECT_EQ(JobResultTextId(result), 118);
  const std::string reason = job.FailureReason(result);
  EXPECT_EQ(reason.rfind(JobFailureReason(result), 0), 0u) << reason;
  EXPECT_NE(reason.find("\nSkipping 'report.txt'"), std::string::npos) << reason;
  EXPECT_FALSE(fs::exists(dir + "/made"));
}

TEST_F(WizardJobTest, DeleteAfterZipRemovesOnlyTheAddedFiles) {
  record.m_nOperation = Op::NewZip;
  record.m_bDeleteAfterZip = 1;
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(undeleted.failed.empty());
  EXPECT_TRUE(undeleted.kept.empty());
  EXPECT_FALSE(fs::exists(dir + "/src/report.txt"));
  EXPECT_FALSE(fs::exists(dir + "/src/notes/a.txt"));
  EXPECT_FALSE(fs::exists(dir + "/src/notes/b.txt"));
  EXPECT_TRUE(fs::exists(dir + "/src/keep.txt"));
  std::string out;
  EXPECT_EQ(RunTool({"unzip", "-t", record.m_strZipFileName}, &out), 0) << out;
}

// A link goes with the file it leads to, whichever comes first; the folders the run emptied, and the empty ones
// the archive holds, go too, as far up as the add walked.
TEST_F(WizardJobTest, DeleteAfterZipTakesALinkWithItsFileAndTheFoldersItEmptied) {
  fs::create_symlink("report.txt", dir + "/src/link.txt");
  WriteFile(dir + "/src/notes/deeper/c.txt", "sea\n");
  fs::create_directories(dir + "/src/notes/empty");  // stored as a folder entry, held as one
  record.m_nOperation = Op::NewZip;
  record.m_bDeleteAfterZip = 1;
  record.m_strFilesList = {dir + "/src/report.txt", dir + "/src/link.txt", dir + "/src/notes"};
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(undeleted.kept.empty());
  EXPECT_TRUE(undeleted.linked.empty());
  EXPECT_TRUE(undeleted.failed.empty());
  for (const char* gone : {"report.txt", "link.txt", "notes"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/src/" + gone))) << gone;
  EXPECT_TRUE(fs::exists(dir + "/src/keep.txt"));
  std::string out;
  EXPECT_EQ(RunTool({"unzip", "-t", record.m_strZipFileName}, &out), 0) << out;
}

// A scheduled new archive whose sources are away that night: the archive of the night before stays as
// it was and the run is no success; with them there, the new archive holds them alone, never the old
// archive lying among them.
TEST_F(WizardJobTest, ANewArchiveTakesTheOldOnesPlaceOnlyOnceItIsMade) {
  record.m_nOperation = Op::NewZip;
  record.m_bCreateNew = 1;
  record.m_strZipFileName = dir + "/src/backup.zip";
  ASSERT_EQ(RunTool({"zip", "-q", record.m_strZipFileName, "keep.txt"}, nullptr, dir + "/src"), 0);
  const std::string lastNight = ReadFile(record.m_strZipFileName);
  for (const std::string& away : {dir + "/away/*.*", dir + "/src/gone.txt"}) {
    record.m_strFilesList = {away};
    const std::int32_t result = Run();
    EXPECT_NE(result, 0) << away;
    EXPECT_EQ(ReadFile(record.m_strZipFileName), lastNight) << away;
    EXPECT_NE(ScheduledRunFailure(true, result, record.m_strZipFileName), "") << away;
  }
  fs::remove(dir + "/src/keep.txt");
  record.m_strFilesList = {dir + "/src/*.*"};
  ASSERT_EQ(Run(), 0);
  const std::string stored = dir.substr(1) + "/src/";
  EXPECT_EQ(Listing(record.m_strZipFileName),
            stored + "notes/a.txt\n" + stored + "notes/b.txt\n" + stored + "report.txt\n");
}

// A new archive with one of its sources away, as a timer runs it or as the pages do: over an archive
// already there it stores nothing and the old archive stays byte for byte, since it may hold the only
// copy of what is away; with none there, what can be reached is stored. Either way the run fails and
// names what is away.
TEST_F(WizardJobTest, ANewArchiveWithASourceAwayNeverReplacesTheOldOne) {
  record.m_nOperation = Op::NewZip;
  record.m_bCreateNew = 1;
  record.m_strBaseFolder = dir + "/src/";
  record.m_strFilesList = {dir + "/src/notes/*.*", dir + "/src/report.txt"};
  const std::string notes = dir + "/src/notes";
  for (const bool interactive : {false, true}) {
    for (const bool existed : {true, false}) {
      for (const bool away : {true, false}) {
        const std::string what = std::string(interactive ? "interactive" : "scheduled") +
                                 (existed ? ", over an archive" : ", no archive") + (away ? ", notes away" : "");
        fs::remove(record.m_strZipFileName);
        if (existed) {
          ASSERT_EQ(RunTool({"zip", "-q", "-r", record.m_strZipFileName, "notes", "keep.txt"}, nullptr, dir + "/src"),
                    0);
        }
        const std::string before = existed ? ReadFile(record.m_strZipFileName) : "";
        if (away) fs::rename(notes, dir + "/moved");
        WizardAddChoices choices;
        choices.fromDialog = interactive;
        const std::int32_t result = Run(choices);
        if (away) fs::rename(dir + "/moved", notes);
        const std::string listing = Listing(record.m_strZipFileName);
        const std::string stored = interactive ? "" : dir.substr(1) + "/src/";
        if (!away) {
          EXPECT_EQ(result, 0) << what << ": " << failure;
          EXPECT_EQ(listing, stored + "notes/a.txt\n" + stored + "notes/b.txt\n" + stored + "report.txt\n") << what;
        } else if (existed) {
          EXPECT_EQ(result, kJobSourcesAway) << what;
          EXPECT_EQ(ReadFile(record.m_strZipFileName), before) << what;
          EXPECT_EQ(failure, "a file or folder to zip is not there: " + notes + "; the archive was left as it was")
              << what;
        } else {
          EXPECT_NE(result, 0) << what;
          EXPECT_EQ(listing, stored + "report.txt\n") << what;
          EXPECT_EQ(failure, "a file or folder to zip is not there: " + notes) << what;
        }
        EXPECT_EQ(ScheduledRunFailure(true, result, "/b.zip", failure).empty(), !away) << what;
      }
    }
  }
}

// A run whose sources are away names them, not the archive the kit could not make, and says whether
// the archive stayed as it was.
TEST_F(WizardJobTest, SourcesThatAreAwayAreNamed) {
  record.m_nOperation = Op::NewZip;
  record.m_bCreateNew = 1;
  ASSERT_EQ(RunTool({"zip", "-q", record.m_strZipFileName, "keep.txt"}, nullptr, dir + "/src"), 0);
  const std::string lastNight = ReadFile(record.m_strZipFileName);
  const struct {
    std::vector<std::string> files;
    std::string says;
  } cases[] = {
      {{dir + "/away/*.*"}, "a file or folder to zip is not there: " + dir + "/away; the archive was left as it was"},
      {{dir + "/gone.txt", dir + "/away/*.*"},
       "files or folders to zip are not there: " + dir + "/gone.txt, " + dir + "/away; the archive was left as it was"},
      {{dir + "/1", dir + "/2", dir + "/3", dir + "/4/*.*"},
       "files or folders to zip are not there: " + dir + "/1, " + dir + "/2, " + dir +
           "/3 and 1 more; the archive was left as it was"},
  };
  for (const auto& c : cases) {
    record.m_strFilesList = c.files;
    const std::int32_t result = Run();
    ASSERT_NE(result, 0) << c.says;
    EXPECT_EQ(failure, c.says);
    EXPECT_EQ(ScheduledRunFailure(true, result, "/b.zip", failure),
              "/b.zip: " + c.says + " (result " + std::to_string(result) + ")");
    EXPECT_EQ(ReadFile(record.m_strZipFileName), lastNight);
  }
  record.m_strFilesList = {dir + "/src/*.*"};
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(failure, "");
}

// Update passes over a file whose member is newer, and reports it done all the same: neither counts as
// stored. An update that stores nothing is no success, and a file the archive does not hold as it is
// stays whatever the delete option says.
TEST_F(WizardJobTest, AnUpdateDeletesOnlyWhatTheArchiveHolds) {
  WriteFile(dir + "/arch/report.txt", "someone's newer figures\n");
  WriteFile(dir + "/arch/notes/b.txt", "bee\n");
  ASSERT_EQ(RunTool({"zip", "-q", "-r", record.m_strZipFileName, "report.txt", "notes"}, nullptr, dir + "/arch"), 0);
  const auto ahead = fs::file_time_type::clock::now() + std::chrono::hours(2);
  fs::last_write_time(dir + "/arch/report.txt", ahead);
  ASSERT_EQ(RunTool({"zip", "-q", "-f", record.m_strZipFileName, "report.txt"}, nullptr, dir + "/arch"), 0);
  record.m_nOperation = Op::UpdateZip;
  record.m_bDeleteAfterZip = 1;
  record.m_strBaseFolder = dir + "/src/";
  record.m_strFilesList = {dir + "/src/report.txt"};
  WizardAddChoices update;
  update.fromDialog = true;
  update.action = 3;
  EXPECT_EQ(Run(update), kJobStoredNothing);
  EXPECT_EQ(ReadFile(dir + "/src/report.txt"), "quarterly figures\n");

  record.m_strFilesList = {dir + "/src/report.txt", dir + "/src/notes/*.*"};
  ASSERT_EQ(Run(update), 0);
  EXPECT_EQ(ReadFile(dir + "/src/report.txt"), "quarterly figures\n") << "its member is newer";
  EXPECT_EQ(undeleted.kept, (std::vector<std::string>{dir + "/src/report.txt"}));
  EXPECT_FALSE(fs::exists(dir + "/src/notes/a.txt"));
  EXPECT_FALSE(fs::exists(dir + "/src/notes/b.txt")) << "stored as it is, or held as it is";
}

// A scheduled run into a folder that is not there (a backup disk not mounted) says so, not that the
// destination is read-only.
TEST_F(WizardJobTest, AnArchiveInAMissingFolderNamesTheFolder) {
  for (const int operation : {Op::NewZip, Op::UpdateZip}) {
    record.m_nOperation = operation;
    record.m_strZipFileName = dir + "/backup/nightly.zip";
    CWizardJob job(record, {}, parvel_test::SuiteDir() + "/Skins");
    const std::int32_t result = job.Run();
    const ScheduledRunReport report = ReportScheduledRun(true, result, record.m_strZipFileName, &job);
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.line.rfind(record.m_strZipFileName + ": The folder " + dir + "/backup does not exist.", 0), 0u)
        << report.line;
    EXPECT_FALSE(fs::exists(dir + "/backup"));
  }
}

// A nightly update whose folder holds nothing it takes now (zipped and deleted the night before) is a
// quiet night; an empty folder itself is stored as one; a new archive of nothing, or sources that are
// away, stay failures.
TEST_F(WizardJobTest, AQuietNightIsNoFailure) {
  ASSERT_EQ(RunTool({"zip", "-q", record.m_strZipFileName, "keep.txt"}, nullptr, dir + "/src"), 0);
  fs::create_directories(dir + "/empty");
  const struct {
    int operation;
    int createNew;
    std::string files;
    int status;
    std::string line;
  } cases[] = {
      {Op::UpdateZip, 0, dir + "/empty/*.*", 0, ""},
      {Op::UpdateZip, 0, dir + "/empty/*.txt", 0, "/b.zip: nothing was newer; the archive was left as it was"},
      {Op::NewZip, 1, dir + "/empty/*.txt", 1, "/b.zip: Undefined number of files to process (result 11)"},
      {Op::UpdateZip, 0, dir + "/away/*.*", 1, "/b.zip: a file or folder to zip is not there: " + dir + "/away"},
      {Op::UpdateZip, 0, dir + "/src/report.txt", 0, ""},
      // Stored, but not all: the journal names what was left out, and the run ends 0.
      {Op::UpdateZip, 0, dir + "/odd/*.*", 0,
       "/b.zip: Not everything selected is in the archive:\nSkipping '" + dir +
           "/odd/dangling': it is a link to nothing, so nothing of it is added\nSkipping '" + dir +
           "/odd/pipe': a named pipe is not archived"},
  };
  WriteFile(dir + "/odd/kept.txt", "kept\n");
  fs::create_symlink("nowhere", dir + "/odd/dangling");
  ASSERT_EQ(mkfifo((dir + "/odd/pipe").c_str(), 0600), 0);
  for (const auto& c : cases) {
    record.m_nOperation = c.operation;
    record.m_bCreateNew = c.createNew;
    record.m_strFilesList = {c.files};
    CWizardJob job(record, {}, "");
    const std::int32_t result = job.Run();
    const ScheduledRunReport report = ReportScheduledRun(true, result, "/b.zip", &job);
    EXPECT_EQ(report.status, c.status) << c.files;
    EXPECT_EQ(report.line.substr(0, c.line.size()), c.line) << c.files;
  }
  EXPECT_EQ(ReportScheduledRun(false, kJobNotRun, "/b.zip", nullptr).status, 1);
}

// A file that changed while it was zipped is stored as read: the first line says so, not the kit's
// word on rights.
TEST_F(WizardJobTest, AFileThatChangedWhileZippedIsSaidFirst) {
  record.m_nOperation = Op::NewZip;
  const std::string changed = dir + "/src/report.txt";
  record.m_strFilesList = {changed};
  bool moved = false;
  // The walk found the file as it was; the first report comes as the writing starts.
  questions.changed = [&] {
    if (moved) return;
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    moved = utimensat(AT_FDCWD, changed.c_str(), past, 0) == 0;
  };
  CWizardJob job(record, {}, "");
  job.SetQuestions(questions);
  const std::int32_t result = job.Run();
  EXPECT_EQ(result, zipkit::kCannotOpen);
  const std::string said =
      "'" + changed + "' changed while it was being zipped: it is stored as it was read, and nothing was deleted.";
  EXPECT_EQ(job.FailureReason(result), said);
  EXPECT_EQ(ReportScheduledRun(true, result, "/b.zip", &job).line, "/b.zip: " + said + " (result 29)");
  EXPECT_EQ(Listing(record.m_strZipFileName), changed.substr(1) + "\n");
  EXPECT_TRUE(fs::exists(changed));
}

TEST(WizardScheduledRun, TheJournalHearsOfEveryRunThatDidNotStore) {
  const struct {
    bool ended;
    std::int32_t result;
    const char* says;
  } cases[] = {
      {true, 0, ""},
      {false, kJobNotRun, "/b.zip: the job did not run"},
      {true, kJobStoredNothing, "/b.zip: Nothing was stored: the archive was left as it was. (result 1027)"},
      {true, 9, "/b.zip: File not found (result 9)"},
      {true, kJobCancelled, "/b.zip: the job was stopped (result 1026)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScheduledRunFailure(c.ended, c.result, "/b.zip"), c.says) << c.result;
}

TEST_F(WizardJobTest, StopDuringTheAddEndsTheJobAndDeletesNothing) {
  for (int i = 0; i < 30; ++i) WriteFile(dir + "/src/notes/n" + std::to_string(i) + ".txt", std::string(20000, 'n'));
  record.m_nOperation = Op::NewZip;
  record.m_bDeleteAfterZip = 1;
  CWizardJob job(record, {}, "");
  JobQuestions stopAtFirst;
  stopAtFirst.changed = [&job] { job.RequestStop(); };
  job.SetQuestions(stopAtFirst);
  const std::int32_t result = job.Run();
  EXPECT_NE(result, 0);
  EXPECT_NE(JobResultTextId(result), 117);
  EXPECT_FALSE(job.IsRunning());
  EXPECT_TRUE(fs::exists(dir + "/src/notes/a.txt"));
}

TEST_F(WizardJobTest, SelfExtractorIsWrittenWithTheSkinStub) {
  ASSERT_EQ(RunTool({"zip", "-qr", record.m_strZipFileName, "."}, nullptr, dir + "/src"), 0);
  record.m_nOperation = Op::MakeSfx;
  record.m_strSfxFileName = dir + "/out-program";
  record.m_strSfxSkinTag = "Corvane";
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(writtenSfx, dir + "/out-program");
  const std::string stub = ReadFile(parvel_test::SuiteDir() + "/Skins/ParvelOstrelSFXStub[Corvane].bin");
  const std::string program = ReadFile(dir + "/out-program");
  ASSERT_GT(program.size(), stub.size());
  EXPECT_EQ(program.substr(0, stub.size()), stub);
  EXPECT_TRUE((fs::status(dir + "/out-program").permissions() & fs::perms::owner_exec) != fs::perms::none);
  // unzip warns about the program in front of the archive (status 1) and reads it all.
  std::string out;
  EXPECT_LE(RunTool({"unzip", "-t", dir + "/out-program"}, &out), 1) << out;
  EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
}

TEST_F(WizardJobTest, SelfExtractorFailuresWriteAndStartNothing) {
  ASSERT_EQ(RunTool({"zip", "-qr", record.m_strZipFileName, "."}, nullptr, dir + "/src"), 0);
  record.m_nOperation = Op::MakeSfx;
  record.m_strSfxFileName = dir + "/out-program";
  record.m_strSfxSkinTag = "NoSuchSkin";
  EXPECT_EQ(Run(), kJobNotRun);
  EXPECT_TRUE(writtenSfx.empty());
  EXPECT_FALSE(fs::exists(dir + "/out-program"));

  // A file that is no archive: the writer's refusal is the job's result, not a success.
  WriteFile(dir + "/plain.zip", "no archive here");
  record.m_strZipFileName = dir + "/plain.zip";
  record.m_strSfxSkinTag = "";
  const std::int32_t refused = Run();
  EXPECT_NE(refused, 0);
  EXPECT_EQ(JobResultTextId(refused), 118);
  EXPECT_TRUE(writtenSfx.empty());
  EXPECT_FALSE(fs::exists(dir + "/out-program"));
}

// The person's Cancel in the overwrite question ends the job as cancelled, not as a failure, and their
// own file stays; on the first member of two and on the last alike.
TEST_F(WizardJobTest, ACancelledOverwriteQuestionIsNoFailure) {
  ASSERT_EQ(RunTool({"zip", "-q", dir + "/two.zip", "report.txt", "keep.txt"}, nullptr, dir + "/src"), 0);
  record.m_nOperation = Op::Extract;
  record.m_strZipFileName = dir + "/two.zip";
  record.m_strUnZipFolder = dir + "/out/";
  for (const char* existing : {"report.txt", "keep.txt"}) {
    SCOPED_TRACE(existing);
    fs::remove_all(dir + "/out");
    WriteFile(dir + "/out/" + existing, "the person's own");
    int asked = 0;
    questions.overwrite = [&](int, int, const std::string&, const std::string&, std::int32_t*, std::string*) {
      ++asked;
      return false;
    };
    const std::int32_t result = Run();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(result, kJobCancelled);
    EXPECT_EQ(JobResultTextId(result), 119);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadFile(dir + "/out/" + std::string(existing)), "the person's own");
  }
}

TEST_F(WizardJobTest, AnExtractCountsItsFilesAndAWrongPasswordGivesTheKitsReason) {
  ASSERT_EQ(RunTool({"zip", "-q", "-P", "right", dir + "/one.zip", "notes/", "notes/b.txt"}, nullptr, dir + "/src"), 0);
  ASSERT_EQ(Listing(dir + "/one.zip"), "notes/\nnotes/b.txt\n") << "a folder and one file";
  record.m_nOperation = Op::Extract;
  record.m_strZipFileName = dir + "/one.zip";
  const struct {
    const char* password;
    bool extracted;
  } cases[] = {{"right", true}, {"wrong", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    record.m_strUnZipFolder = dir + "/out-" + c.password + "/";
    record.m_strPassword = c.password;
    CWizardJob job(record, {}, "");
    const std::int32_t result = job.Run();
    EXPECT_TRUE(job.RanRunner());
    EXPECT_EQ(job.ProcessedCount(), 1);
    EXPECT_EQ(job.Display().countLine, "Processed so far: 1 files. ");
    EXPECT_EQ(fs::exists(record.m_strUnZipFolder + "notes/b.txt"), c.extracted);
    if (c.extracted) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(JobFailureReason(result), "");
    } else {
      EXPECT_EQ(JobResultTextId(result), 118);
      EXPECT_EQ(JobFailureReason(result), "Bad or missing decryption code");
    }
  }
  EXPECT_EQ(JobFailureReason(kJobCancelled), "");
}

// The password of an add to an encrypted archive: one that does not open the archive's files is said
// and asked again, and goes in only when the person chooses it for the added files.
TEST_F(WizardJobTest, AnAddsPasswordIsProvenAgainstTheArchive) {
  ASSERT_EQ(RunTool({"zip", "-q", "-P", "secret", record.m_strZipFileName, "report.txt"}, nullptr, dir + "/src"), 0);
  const struct {
    const char* what;
    std::string given;
    std::vector<std::string> typed;  // "" cancels the dialog
    std::vector<bool> keepAnswers;
    bool unencrypted;
    AddPassword outcome;
    std::string password;
  } cases[] = {
      {"the add step's password opens it", "secret", {}, {}, false, AddPassword::kProven, "secret"},
      {"typed right", "", {"secret"}, {}, false, AddPassword::kProven, "secret"},
      {"typed wrong, then right", "", {"other", "secret"}, {false}, false, AddPassword::kProven, "secret"},
      {"the add step's wrong, then right", "other", {"secret"}, {false}, false, AddPassword::kProven, "secret"},
      {"another one chosen in words", "", {"other"}, {true}, false, AddPassword::kNewForAdded, "other"},
      {"wrong, then none", "", {"other", ""}, {false}, true, AddPassword::kUnencrypted, ""},
      {"wrong, then nothing added", "", {"other", ""}, {false}, false, AddPassword::kCancelled, ""},
  };
  for (const auto& c : cases) {
    std::size_t asked = 0, told = 0;
    AddPasswordQuestions questions;
    questions.ask = [&](std::string* password, int* kind) {
      if (asked >= c.typed.size()) return false;
      *password = c.typed[asked++];
      *kind = 3;
      return !password->empty();
    };
    questions.keepForAddedFiles = [&] { return told < c.keepAnswers.size() && c.keepAnswers[told++]; };
    questions.addUnencrypted = [&] { return c.unencrypted; };
    std::string password = c.given;
    int kind = 1;
    EXPECT_EQ(ChooseAddPassword(record.m_strZipFileName, &password, &kind, questions), c.outcome) << c.what;
    EXPECT_EQ(password, c.password) << c.what;
    EXPECT_EQ(asked, c.typed.size()) << c.what;
    EXPECT_EQ(told, c.keepAnswers.size()) << c.what;
  }
}

TEST_F(WizardJobTest, ReportsBecomeWhatThePageShows) {
  CWizardJob job(record, {}, "");
  std::string first, second;
  std::int32_t answer = 0;
  record.m_bDeleteAfterZip = 1;
  job.OnEvent(256, "docs/a.txt", 40, nullptr, 0, 0, &first, &second, &answer);
  job.OnEvent(256, "docs/a.txt", 100, nullptr, 0, 0, &first, &second, &answer);
  EXPECT_EQ(job.Display().itemText, "docs/a.txt");
  EXPECT_EQ(job.Display().itemPercent, "100%");
  EXPECT_EQ(job.ProcessedNames(), std::vector<std::string>{"docs/a.txt"});
  // The count is of the files done: an overall report, a second report of the same file, a folder
  // and the notes add nothing.
  job.OnEvent(256, "docs/a.txt", 100, nullptr, 0, 0, &first, &second, &answer);
  job.OnEvent(256, "docs/", 100, nullptr, 0, 0, &first, &second, &answer);
  job.OnEvent(256, "Skipping 'docs/b.txt': bad password", 100, nullptr, 0, 0, &first, &second, &answer);
  job.OnEvent(256, "Overwritting 'docs/a.txt'...", 100, nullptr, 0, 0, &first, &second, &answer);
  EXPECT_EQ(job.OnEvent(257, "Adding", 7, nullptr, 0, 0, &first, &second, &answer), 0);
  EXPECT_EQ(job.OnEvent(257, "Adding", 7, nullptr, 0, 0, &first, &second, &answer), 0);
  EXPECT_EQ(job.Display().overallPercent, "  7%");
  EXPECT_EQ(job.Display().countLine, "Processed so far: 1 files. ");
  EXPECT_TRUE(job.Display().processing);
  job.RequestStop();
  EXPECT_EQ(job.OnEvent(257, "Adding", 8, nullptr, 0, 0, &first, &second, &answer), 1);
  EXPECT_EQ(job.ProcessedCount(), 1);
  job.OnEvent(322, "a.zip", 90, nullptr, 0, 0, &first, &second, &answer);
  EXPECT_EQ(job.Display().itemText, "Please Wait while building Ostrel SFX... Step 3");
  EXPECT_EQ(job.Display().progress, 90);

  // A password request that the user cancels answers 2.
  JobQuestions cancel;
  cancel.password = [](std::string*) { return false; };
  job.SetQuestions(cancel);
  answer = 0;
  job.OnEvent(290, nullptr, 0, nullptr, 0, 0, &first, &second, &answer);
  EXPECT_EQ(answer, 2);
  // An overwrite question for a target that does not exist is not asked.
  RenameQuestionRecord question;
  question.targetPath = dir + "/nothing-here.txt";
  bool asked = false;
  JobQuestions ask;
  ask.overwrite = [&](int, int, const std::string&, const std::string&, std::int32_t*, std::string*) {
    return asked = true;
  };
  job.SetQuestions(ask);
  first.clear();
  job.OnEvent(272, nullptr, 0, &question, 0, 0, &first, &second, &answer);
  EXPECT_FALSE(asked);
  question.targetPath = dir + "/src/report.txt";
  job.OnEvent(272, nullptr, 0, &question, 0, 0, &first, &second, &answer);
  EXPECT_TRUE(asked);
}

}  // namespace
