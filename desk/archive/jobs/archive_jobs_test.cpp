// The archive window's jobs against a scripted host: which questions they ask and in which order, that a
// refusal stops them before anything is written, and how a failed operation's code reaches its box.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <deque>

#include "common/engine/archive_dispatcher.h"
#include "common/settings/options_store.h"
#include "common/zip/sfx_writer.h"
#include "desk/archive/jobs/archive_add_job.h"
#include "desk/archive/jobs/archive_checkout_jobs.h"
#include "desk/archive/jobs/archive_view_jobs.h"
#include "desk/archive/jobs/open_archive.h"
#include "desk/archive/logic/archive_browser.h"
#include "desk/archive/logic/check_out_queue.h"
#include "desk/archive/logic/sfx_builder_rules.h"
#include "desk/archive/testing/fake_job_host.h"
#include "platform/shell/testing/recording_launcher.h"
#include "testing/test_env.h"

namespace {

using namespace archive_jobs;

using Log = std::vector<std::string>;

class ArchiveJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("some text to add\n");
  }
  JobServices Services() { return {host, dispatcher, &options}; }
  AddChoiceRequest AddOf(const QString& archive) {
    AddChoiceRequest request;
    request.path = archive;
    request.type = ArchiveType::ZIP;
    request.baseFolder = folder.path();
    request.fileSpec = QStringLiteral("a.txt");
    return request;
  }

  QTemporaryDir folder;
  FakeHost host;
  CArchiveDispatcher dispatcher{nullptr, nullptr, &Quiet, nullptr};
  COptionsStore options;
  shell::RecordingLauncher launcher;
};

TEST_F(ArchiveJobsTest, ListingFillsTheOpenArchiveInsideOneBracketAndAFailureKeepsNoMembers) {
  QDir(folder.path()).mkpath("tools");
  QFile(folder.filePath("tools/Setup.exe")).open(QIODevice::WriteOnly);
  const QString zip = folder.filePath("listed.zip");
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", zip.toStdString(), "a.txt", "tools/Setup.exe"}, nullptr,
                                 folder.path().toStdString()),
            0);
  const struct {
    const char* name;
    QString path;
    bool busy, stopped;
    bool begun;
    bool listed;
    std::size_t members;  // after the job, from the one before
    QString installer;
    bool partial;
  } cases[] = {
      {"listed", zip, false, false, true, true, 2, "tools/Setup.exe", false},
      {"stopped by the user: what was listed stays", zip, false, true, true, true, 2, "tools/Setup.exe", true},
      {"another operation runs: nothing is touched", folder.filePath("a.txt"), true, false, false, false, 2,
       "tools/Setup.exe", true},
      {"not an archive", folder.filePath("a.txt"), false, false, true, false, 0, "", false},
  };
  COpenArchive archive(nullptr, &Quiet, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakeHost();
    host.busy = c.busy;
    host.stopped = c.stopped;
    archive.SetPath(c.path);
    const ListOutcome outcome =
        CListJob(Services()).Run(archive, [this](const ListStep&) { host.log.push_back("listed"); });
    EXPECT_EQ(outcome.begun, c.begun);
    EXPECT_EQ(outcome.begun && outcome.result == 0, c.listed);
    const Log bracket = c.listed ? Log{"begin", "listed", "end"} : Log{"begin", "end"};
    EXPECT_EQ(host.log, c.begun ? bracket : Log{});
    EXPECT_EQ(archive.Browser().Members().size(), c.members);
    EXPECT_EQ(archive.InstallerName(), c.installer);
    EXPECT_EQ(archive.IsPartialListing(), c.partial);
  }
}

TEST_F(ArchiveJobsTest, AddAsksTheSavedSettingsInOrderAndARefusalWritesNothing) {
  const struct {
    bool multiVolume, dosNames;
    std::deque<Answer> answers;
    Log asked;
    AddOutcome outcome;
  } cases[] = {
      {false, false, {}, {"begin", "end"}, AddOutcome::Ran},
      // Each saved setting is asked about once for one add.
      {true, true, {}, {"box SessionMultiVolumes", "box Session_8_3_file_names", "begin", "end"}, AddOutcome::Ran},
      {true, true, {Answer::No}, {"box SessionMultiVolumes"}, AddOutcome::NotRun},
      {true,
       true,
       {Answer::Yes, Answer::No},
       {"box SessionMultiVolumes", "box Session_8_3_file_names"},
       AddOutcome::NotRun},
      {true, false, {Answer::Yes}, {"box SessionMultiVolumes", "begin", "end"}, AddOutcome::Ran},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    const QString archive = folder.filePath(QStringLiteral("out%1.zip").arg(n++));
    host = FakeHost();
    host.answers = c.answers;
    options.UseMVolSettings = c.multiVolume ? 1 : 0;
    options.MVolUserCustomSize = "1440";
    options.ForceDosNames = c.dosNames ? 1 : 0;
    EXPECT_EQ(CAddJob(Services()).AddChosenFiles(AddOf(archive)), c.outcome);
    // What the add itself reports after its bracket is another test's matter.
    const auto end = std::find(host.log.begin(), host.log.end(), "end");
    EXPECT_EQ(Log(host.log.begin(), end == host.log.end() ? end : end + 1), c.asked);
    if (c.asked.back() != "end") {
      EXPECT_FALSE(QFile::exists(archive));
    }
  }
}

TEST_F(ArchiveJobsTest, AddToAPartlyListedArchiveAsksBeforeTheRewrite) {
  AddChoiceRequest request = AddOf(folder.filePath("own.zip"));
  request.archive = {request.path, ArchiveType::ZIP, false, true};
  host.answers = {Answer::No};
  EXPECT_EQ(CAddJob(Services()).AddChosenFiles(request), AddOutcome::NotRun);
  EXPECT_EQ(host.log, (Log{"partial rewrite"}));
  EXPECT_FALSE(QFile::exists(request.path));
}

TEST_F(ArchiveJobsTest, AFailedAddShowsTheKitsTextForItsCode) {
  AddOperationRequest add;
  add.type = ArchiveType::ZIP;
  add.path = folder.filePath("missing/folder/out.zip");
  add.add = {folder.path(), QStringLiteral("a.txt"), QString()};
  const int result = CAddJob(Services()).RunAddOperation(add);
  ASSERT_NE(result, 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_STREQ(host.boxes[0].valueName, "FollowingErrorOccured");
  EXPECT_EQ(host.boxes[0].argument, archive_commands::FailureText(ArchiveType::ZIP, result));
  EXPECT_FALSE(host.boxes[0].okOnly);  // a Yes/No box, as the add's failure always showed
}

// Every report of the operation answers stop, as the progress window's Stop does.
std::int32_t Stopping(std::uint32_t, const char*, std::int32_t, void*, void*, std::int32_t, std::int32_t, std::string*,
                      std::string*, std::int32_t* answer) {
  if (answer) *answer = 0;
  return 1;
}

TEST_F(ArchiveJobsTest, AStoppedAddIsNoFailureAndANewArchiveThatReceivedNothingGoes) {
  CArchiveDispatcher stopping{nullptr, nullptr, &Stopping, nullptr};
  const QString fresh = folder.filePath("new.zip");
  QFile(fresh).open(QIODevice::WriteOnly);  // as the New road leaves it before the add
  const QString existing = folder.filePath("kept.zip");
  options.AddFilesValueMode = 1;  // the full path of the file, whatever folder the test runs in
  AddChoiceRequest add = AddOf(existing);
  add.fileSpec = folder.filePath("a.txt");
  ASSERT_EQ(CAddJob(Services()).AddChosenFiles(add), AddOutcome::Ran);
  const qint64 size = QFileInfo(existing).size();
  ASSERT_GT(size, 0) << (host.boxes.empty() ? std::string() : host.boxes[0].argument.toStdString());
  const struct {
    QString archive;
    AddOutcome outcome;
    bool left;
  } cases[] = {{fresh, AddOutcome::Emptied, false}, {existing, AddOutcome::Ran, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive.toStdString());
    host = FakeHost();
    add.path = c.archive;
    EXPECT_EQ(CAddJob({host, stopping, &options}).AddChosenFiles(add), c.outcome);
    EXPECT_TRUE(host.boxes.empty()) << "a stop is no error";
    EXPECT_EQ(QFileInfo::exists(c.archive), c.left);
  }
  EXPECT_EQ(QFileInfo(existing).size(), size) << "an archive that was there stays as it was";
}

TEST_F(ArchiveJobsTest, ExtractOfAnEncryptedArchiveAsksForThePasswordUntilTheUserGivesUp) {
  const struct {
    std::deque<Answer> answers;
    Log asked;
  } cases[] = {
      // No password, and No to the question after it: nothing is extracted.
      {{Answer::No, Answer::No}, {"begin", "password", "end", "box AreYouSureToCancelPasswrd"}},
      // No password, Yes to the question: asked again, given, and the extraction runs (and fails here).
      {{Answer::No, Answer::Yes, Answer::Yes},
       {"begin", "password", "end", "box AreYouSureToCancelPasswrd", "begin", "password", "end", "begin", "end",
        "box ExtractionError"}},
  };
  for (const auto& c : cases) {
    host = FakeHost();
    host.answers = c.answers;
    options.SetSessionPassword({});
    ExtractRequest request;
    request.archive = {folder.filePath("not-there.zip"), ArchiveType::ZIP, true, false};
    request.fast = true;
    request.fastDestination = folder.filePath("out/");
    const ExtractResult extracted = CExtractJob(Services()).Run(request);
    EXPECT_EQ(host.log, c.asked);
    if (c.asked.back() == "box ExtractionError") {
      EXPECT_NE(extracted.result, 0);
      EXPECT_EQ(host.boxes.back().argument, archive_commands::FailureText(ArchiveType::ZIP, extracted.result));
      EXPECT_TRUE(options.SessionPassword().empty());  // a failed extraction forgets the password
    } else {
      EXPECT_EQ(extracted.result, -1);
    }
    EXPECT_TRUE(launcher.started.empty());
  }
}

// The session password was typed for another archive: the first run fails on it, the user is asked once
// for this archive's own, and a refused question ends as the failure it was, leaving no folder the
// extraction made.
TEST_F(ArchiveJobsTest, APasswordKeptForAnotherArchiveIsFollowedByOneQuestion) {
  const QString zip = folder.filePath("aes.zip");
  ASSERT_EQ(parvel_test::RunTool({"7zz", "a", "-tzip", "-mem=AES256", "-psecret", zip.toStdString(), "a.txt"}, nullptr,
                                 folder.path().toStdString()),
            0);
  const ArchiveTarget archive{zip, ArchiveType::ZIP, true, false};
  const struct {
    const char* name;
    bool extract;
    Answer answer;
    Log asked;
    bool passes;
  } cases[] = {
      {"test, the archive's password typed",
       false,
       Answer::Yes,
       {"begin", "end", "begin", "password", "end", "begin", "end", "box UnZipTest_NoError"},
       true},
      {"test, the question cancelled",
       false,
       Answer::No,
       {"begin", "end", "begin", "password", "end", "box UnZipTestFailed"},
       false},
      {"extract, the archive's password typed",
       true,
       Answer::Yes,
       {"begin", "end", "begin", "password", "end", "begin", "end"},
       true},
      {"extract, the question cancelled",
       true,
       Answer::No,
       {"begin", "end", "begin", "password", "end", "box ExtractionError"},
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakeHost();
    host.answers = {c.answer};
    options.SetSessionPassword("pw256");
    const QString out = folder.filePath(QStringLiteral("new%1/out").arg(n++));
    int result = -1;
    if (c.extract) {
      ExtractRequest request;
      request.archive = archive;
      request.fast = true;
      request.fastDestination = out;
      result = CExtractJob(Services()).Run(request).result;
    } else {
      result = CTestJob(Services()).Run(archive);
    }
    EXPECT_EQ(host.log, c.asked);
    EXPECT_EQ(result == 0, c.passes) << result;
    EXPECT_EQ(options.SessionPassword(), c.passes ? "secret" : "");
    if (c.extract) {
      EXPECT_EQ(QFile::exists(out + "/a.txt"), c.passes);
      EXPECT_EQ(QFileInfo::exists(QFileInfo(out).path()), c.passes) << "the folders made for it go with a failure";
    }
  }
}

TEST_F(ArchiveJobsTest, AFailedExtractionKeepsAFolderThatWasThere) {
  const QString zip = folder.filePath("aes.zip");
  ASSERT_EQ(parvel_test::RunTool({"7zz", "a", "-tzip", "-mem=AES256", "-psecret", zip.toStdString(), "a.txt"}, nullptr,
                                 folder.path().toStdString()),
            0);
  ASSERT_TRUE(QDir(folder.path()).mkpath("there/empty"));
  host.answers = {Answer::No};
  options.SetSessionPassword("wrong");
  ExtractRequest request;
  request.archive = {zip, ArchiveType::ZIP, true, false};
  request.fast = true;
  request.fastDestination = folder.filePath("there");
  EXPECT_NE(CExtractJob(Services()).Run(request).result, 0);
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("there/empty")));
}

TEST_F(ArchiveJobsTest, ExtractWithoutADestinationSaysSoAndACancelledDialogStopsQuietly) {
  ExtractRequest request;
  request.archive = {folder.filePath("not-there.zip"), ArchiveType::ZIP, false, false};
  options.PromptOnZipCommand = 1;
  host.answers = {Answer::No};
  EXPECT_EQ(CExtractJob(Services()).Run(request).result, -1);
  EXPECT_EQ(host.log, (Log{"extract to"}));

  host = FakeHost();
  request.fast = true;  // everything, to a destination that is not there
  EXPECT_EQ(CExtractJob(Services()).Run(request).result, -1);
  ASSERT_EQ(host.log, (Log{"box ExtractionError"}));
  EXPECT_TRUE(host.boxes[0].okOnly);
}

TEST_F(ArchiveJobsTest, RefusedDeleteAndSelfExtractorTouchNothing) {
  const ArchiveTarget archive{folder.filePath("a.zip"), ArchiveType::ZIP, false, true};
  CArchiveBrowser browser;
  host.answers = {Answer::Yes, Answer::No};
  EXPECT_EQ(CDeleteJob(Services()).Run({archive, &browser, {0}}), DeleteOutcome::NotRun);
  EXPECT_EQ(host.log, (Log{"box AreYouToDeleteZipFiles", "partial rewrite"}));

  // With a member chosen nothing else stops the delete, so the refused rewrite must.
  ArchiveItemRecord member;
  member.SetName("a.txt");
  browser.SetMembers({member});
  ASSERT_TRUE(browser.BuildFolderEntries({}));
  ASSERT_EQ(browser.Entries().size(), 1u);
  host = FakeHost();
  host.answers = {Answer::Yes, Answer::No};
  EXPECT_EQ(CDeleteJob(Services()).Run({archive, &browser, {0}}), DeleteOutcome::NotRun);
  EXPECT_EQ(host.log, (Log{"box AreYouToDeleteZipFiles", "partial rewrite"}));

  host = FakeHost();
  host.answers = {Answer::No};
  CSfxJob(Services()).Run({ArchiveTarget{}, folder.path()});
  EXPECT_EQ(host.log, (Log{"box MustOpenZIPFirst"}));
}

// The builder refuses an AES archive in its own box, which says why: the job adds no second one.
TEST_F(ArchiveJobsTest, ASelfExtractorRefusedByTheBuilderShowsOneBox) {
  const QString zip = folder.filePath("aes.zip");
  ASSERT_EQ(parvel_test::RunTool({"7zz", "a", "-tzip", "-mem=AES256", "-psecret", zip.toStdString(), "a.txt"}, nullptr,
                                 folder.path().toStdString()),
            0);
  const QString stub = QString::fromStdString(SfxStubPath(folder.path().toStdString(), SfxSkinTag(0).toStdString()));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(stub).path()));
  QFile file(stub);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("stub");
  file.close();
  host.sfxOutput = folder.filePath("aes.bin");
  CSfxJob(Services()).Run({{zip, ArchiveType::ZIP, true, false}, folder.path()});
  const auto refused = std::find(host.log.begin(), host.log.end(), "sfx step " + std::to_string(SfxBuildCode::Refused));
  EXPECT_NE(refused, host.log.end());
  EXPECT_EQ(std::find(host.log.begin(), host.log.end(), "box SfxNotWritten"), host.log.end());
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_FALSE(QFileInfo::exists(host.sfxOutput));
  EXPECT_TRUE(launcher.started.empty());
}

}  // namespace

namespace {

// A changed copy of an encrypted member of another archive than the window's: its own archive's password
// is asked for, though the window's archive holds nothing encrypted.
TEST_F(ArchiveJobsTest, CheckInOfAnEncryptedMemberOfAnotherArchiveAsksForItsPassword) {
  CCheckOutQueue queue;
  queue.SetWorkingFolder(folder.filePath("work"));
  CheckOutEntry entry;
  entry.memberName = QStringLiteral("notes.txt");
  entry.archivePath = folder.filePath("other.zip");
  entry.attributes = kItemEncryptedBit;
  entry.modified = 1;
  entry.copySize = 1;
  ASSERT_TRUE(queue.Add(entry));
  const QString copy = CCheckOutQueue::WorkingCopy(queue.FolderOf(entry.archivePath), entry.memberName);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
  QFile file(copy);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("changed\n");
  file.close();
  ArchiveItemVector members;
  const CheckInRequest request{{folder.filePath("window.zip"), ArchiveType::ZIP, false, false}, &queue, &members};
  host.answers = {Answer::No};
  EXPECT_EQ(CCheckInJob(Services()).CheckInFile(request, 0), 1);
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "password"), host.log.end());
}

}  // namespace
