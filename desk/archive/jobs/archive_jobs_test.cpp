// The archive window's jobs against a scripted host: which questions they ask and in which order, that a
// refusal stops them before anything is written, how a failed operation's code reaches its box, and
// that a selected member is the one member an operation takes, on the ZIP kit's side and the engine's.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>

#include "common/engine/archive_dispatcher.h"
#include "common/settings/options_store.h"
#include "common/zip/sfx_writer.h"
#include "desk/archive/jobs/archive_add_job.h"
#include "desk/archive/jobs/archive_checkout_jobs.h"
#include "desk/archive/jobs/archive_view_jobs.h"
#include "desk/archive/jobs/open_archive.h"
#include "desk/archive/logic/archive_browser.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/logic/check_out_queue.h"
#include "desk/archive/logic/sfx_builder_rules.h"
#include "desk/archive/testing/fake_job_host.h"
#include "engine/archive_engine_object.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/zipkit/zip_command.h"
#include "testing/test_env.h"

namespace {

using namespace archive_jobs;

using Log = std::vector<std::string>;

// The fixture of the tests: a temporary folder holding a.txt, a scripted host that logs what it is
// asked, and a dispatcher whose last argument, the engine, is null. Tests that need an engine or
// another callback build their own dispatcher and pass it in place of this one.
class ArchiveJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text reaches the disk when the QFile is closed by its destructor at the end of SetUp.
    file.write("some text to add\n");
  }
  // JobServices holds references to the host and the dispatcher. A test that assigns a new
  // FakeHost to the member resets the very object the services point at, so services made earlier
  // stay usable.
  JobServices Services() { return {host, dispatcher, &options}; }
  // Leaves request.archive at its defaults: an empty path, a complete listing and no new archive.
  // Tests that play the add of an archive window fill it in themselves, and it may name another
  // archive than request.path.
  AddChoiceRequest AddOf(const QString& archive) {
    AddChoiceRequest request;
    request.path = archive;
    request.type = ArchiveType::ZIP;
    request.baseFolder = folder.path();
    request.fileSpec = QStringLiteral("a.txt");
    request.includeList = request.fileSpec;  // relative to the folder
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
  // The temporary QFile closes at the end of the statement and leaves an empty file; only its name
  // matters to the installer check.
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
  // One archive goes through every case, so their order is part of the test. The busy case begins
  // nothing and must still show the 2 members, the installer and the partial flag that the stopped
  // case left. The failed listing after it then has to clear all three.
  COpenArchive archive(nullptr, &Quiet, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakeHost();
    host.busy = c.busy;
    host.stopped = c.stopped;
    archive.SetPath(c.path);
    // The step callback writes into the host's own log, so the log shows that the step came
    // between the bracket's begin and end, and that a failed listing made no step.
    const ListOutcome outcome =
        CListJob(Services()).Run(archive, [this](const ListStep&) { host.log.push_back("listed"); });
    EXPECT_EQ(outcome.begun, c.begun);
    // The result is only looked at when the bracket was begun; without one the listing never ran
    // and its result says nothing.
    EXPECT_EQ(outcome.begun && outcome.result == 0, c.listed);
    const Log bracket = c.listed ? Log{"begin", "listed", "end"} : Log{"begin", "end"};
    EXPECT_EQ(host.log, c.begun ? bracket : Log{});
    EXPECT_EQ(archive.Browser().Members().size(), c.members);
    EXPECT_EQ(archive.InstallerName(), c.installer);
    // The stopped case lists both members and is partial all the same: the flag follows the user's
    // stop and not the number of members found.
    EXPECT_EQ(archive.IsPartialListing(), c.partial);
  }
}

// Runs one add for each mix of saved settings and scripted answers. When the script runs out the
// question counts as Yes: with no answers at all both boxes are passed and the add runs, while the
// fourth case, with a scripted No to the second box, ends as NotRun.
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
      // No to volumes is one archive of the files, not the end of the add.
      {true,
       true,
       {Answer::No},
       {"box SessionMultiVolumes", "box Session_8_3_file_names", "begin", "end"},
       AddOutcome::Ran},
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
    // Each case writes its own archive, out0.zip to out4.zip, so a file left by an earlier case
    // can neither turn this add into an update nor spoil the check that a refused add wrote
    // nothing.
    const QString archive = folder.filePath(QStringLiteral("out%1.zip").arg(n++));
    host = FakeHost();
    host.answers = c.answers;
    // All the settings are written for each case, as the options object lives through the whole
    // loop and would otherwise carry the last case's values along.
    options.UseMVolSettings = c.multiVolume ? 1 : 0;
    options.MVolUserCustomSize = "1440";
    options.ForceDosNames = c.dosNames ? 1 : 0;
    EXPECT_EQ(CAddJob(Services()).AddChosenFiles(AddOf(archive)), c.outcome);
    // What the add itself reports after its bracket is another test's matter.
    const auto end = std::find(host.log.begin(), host.log.end(), "end");
    // Cuts the log after the first "end" and compares only that part. A log of begin, end and a
    // later box becomes begin, end; a log without "end", from a refused add, is compared whole.
    EXPECT_EQ(Log(host.log.begin(), end == host.log.end() ? end : end + 1), c.asked);
    if (c.asked.back() != "end") {
      EXPECT_FALSE(QFile::exists(archive));
    }
  }
}

TEST_F(ArchiveJobsTest, AddToAPartlyListedArchiveAsksBeforeTheRewrite) {
  AddChoiceRequest request = AddOf(folder.filePath("own.zip"));
  // The fourth field is partialListing. The third, hasEncryptedMembers, stays false so that no
  // password question gets into the log.
  request.archive = {request.path, ArchiveType::ZIP, false, true};
  host.answers = {Answer::No};
  EXPECT_EQ(CAddJob(Services()).AddChosenFiles(request), AddOutcome::NotRun);
  // The refused question is the whole log: no bracket was begun, so the refusal came before any
  // work on the archive.
  EXPECT_EQ(host.log, (Log{"partial rewrite"}));
  EXPECT_FALSE(QFile::exists(request.path));
}

// Calls RunAddOperation directly, past the questions of AddChosenFiles, with a target in a folder
// that does not exist so that the write has to fail.
TEST_F(ArchiveJobsTest, AFailedAddShowsTheKitsTextForItsCode) {
  AddOperationRequest add;
  add.type = ArchiveType::ZIP;
  add.path = folder.filePath("missing/folder/out.zip");
  add.add = {folder.path(), QStringLiteral("a.txt"), QString()};
  const int result = CAddJob(Services()).RunAddOperation(add);
  ASSERT_NE(result, 0);
  // An assertion and not an expectation, because the lines below index boxes[0].
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_STREQ(host.boxes[0].valueName, "FollowingErrorOccured");
  // The expected text is worked out from the returned code by the same FailureText the job uses.
  // The test thus checks that the code reaches the box and does not depend on the wording.
  EXPECT_EQ(host.boxes[0].argument, archive_commands::FailureText(ArchiveType::ZIP, result));
  EXPECT_EQ(host.boxes[0].buttons, BoxButtons::YesNo);  // a Yes/No box, as the add's failure always showed
}

// Every report of the operation answers stop, as the progress window's Stop does.
std::int32_t Stopping(std::uint32_t, const char*, std::int32_t, void*, void*, std::int32_t, std::int32_t, std::string*,
                      std::string*, std::int32_t* answer) {
  // A report may come without a place for an answer, hence the null check. The return value of 1
  // is what sets this callback apart from Noting, which also writes 0 but returns 0 and lets the
  // operation run to its end.
  if (answer) *answer = 0;
  return 1;
}

// A stopped add ends in two ways. Where no archive stood the outcome is Emptied and no file is
// left; where one stood the outcome is Ran although nothing was stored, because the window still
// has its archive. Ran alone therefore does not mean that files were added.
TEST_F(ArchiveJobsTest, AStoppedAddIsNoFailureAndANewArchiveThatReceivedNothingIsNone) {
  CArchiveDispatcher stopping{nullptr, nullptr, &Stopping, nullptr};
  const QString fresh = folder.filePath("new.zip");
  const QString existing = folder.filePath("kept.zip");
  options.AddFilesValueMode = 1;  // the full path of the file, whatever folder the test runs in
  AddChoiceRequest add = AddOf(existing);
  add.fileSpec = folder.filePath("a.txt");
  // Made through the fixture's dispatcher, whose callback does not stop, so that a real archive
  // stands there for the second case. An archive that failed to appear would make the size check
  // below meaningless.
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

// The bytes of a file, empty when it cannot be read.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  // An unreadable file and an empty one give the same result, so a test that compares contents has
  // to make sure by other means that the file is there.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names a peer lists in the archive, one a line.
std::string PeerListing(std::int32_t type, const QString& archive) {
  std::string names;
  // Both tools print bare names, one a line, so one expected string serves either format. Every
  // type but TAR goes to unzip, which makes this usable for TAR and ZIP archives only.
  const std::vector<std::string> argv = type == ArchiveType::TAR
                                            ? std::vector<std::string>{"tar", "-tf", archive.toStdString()}
                                            : std::vector<std::string>{"unzip", "-Z1", archive.toStdString()};
  // No expected listing equals this text, so a missing or broken archive shows up as a mismatch
  // and not as an empty archive.
  return parvel_test::RunTool(argv, &names) == 0 ? names : "(not listed)";
}

// File New over an existing archive: the add makes the new archive afresh (the old members do not come
// along) and puts it in place only once it is whole; a stopped or failed add leaves the old file byte for
// byte, and a new archive where nothing stood leaves nothing.
TEST_F(ArchiveJobsTest, ANewArchiveReplacesTheOldOneOnlyOnceItIsWritten) {
  AddArchiveWindowTexts();
  CArchiveEngine engine;
  // The two dispatchers differ in their callback alone. Each case picks one of them, so a stop and
  // a full run go through the same engine and the same job.
  CArchiveDispatcher stopping{nullptr, nullptr, &Stopping, &engine};
  CArchiveDispatcher working{nullptr, nullptr, &Quiet, &engine};
  // The old archive holds old.txt and the adds bring a.txt. The listing thus tells the three
  // possible ends apart: a.txt alone is a new archive, old.txt alone is the untouched old one, and
  // both together would mean that the add had updated the old file.
  QFile(folder.filePath("old.txt")).open(QIODevice::WriteOnly);
  const struct {
    const char* name;
    std::int32_t type;
    bool oldThere;
    bool stops;
    const char* fileSpec;
    AddOutcome outcome;
    const char* listed;  // what the archive holds afterwards; null: no file at all
  } cases[] = {
      {"zip made afresh", ArchiveType::ZIP, true, false, "a.txt", AddOutcome::Ran, "a.txt\n"},
      {"zip stopped", ArchiveType::ZIP, true, true, "a.txt", AddOutcome::Emptied, "old.txt\n"},
      {"zip of a file that is not there", ArchiveType::ZIP, true, false, "gone.txt", AddOutcome::Emptied, "old.txt\n"},
      {"zip stopped where nothing stood", ArchiveType::ZIP, false, true, "a.txt", AddOutcome::Emptied, nullptr},
      {"tar made afresh", ArchiveType::TAR, true, false, "a.txt", AddOutcome::Ran, "a.txt\n"},
      {"tar stopped", ArchiveType::TAR, true, true, "a.txt", AddOutcome::Emptied, "old.txt\n"},
      {"tar of a file that is not there", ArchiveType::TAR, true, false, "gone.txt", AddOutcome::Emptied, "old.txt\n"},
      {"tar stopped where nothing stood", ArchiveType::TAR, false, true, "a.txt", AddOutcome::Emptied, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = folder.filePath(c.type == ArchiveType::TAR ? "keep.tar" : "keep.zip");
    // The cases of one type share a file name, so whatever the last case left has to go before
    // this one sets up its own start.
    QFile::remove(path);
    if (c.oldThere) {
      const std::vector<std::string> argv = c.type == ArchiveType::TAR
                                                ? std::vector<std::string>{"tar", "-cf", path.toStdString(), "old.txt"}
                                                : std::vector<std::string>{"zip", "-q", path.toStdString(), "old.txt"};
      ASSERT_EQ(parvel_test::RunTool(argv, nullptr, folder.path().toStdString()), 0);
    }
    // Stays empty in the cases without an old archive. They leave the loop at the continue below,
    // before this value is compared.
    const QByteArray before = Bytes(path);
    host = FakeHost();
    AddChoiceRequest add = AddOf(path);
    add.type = c.type;
    add.fileSpec = add.includeList = QString::fromUtf8(c.fileSpec);
    // The last field is newArchive: it is what makes the add replace the file at the path. Without
    // it the same request would be an add to the existing archive, and old.txt would stay beside
    // a.txt.
    add.archive = {path, c.type, false, false, true};
    EXPECT_EQ(CAddJob({host, c.stops ? stopping : working, &options}).AddChosenFiles(add), c.outcome);
    if (!c.listed) {
      EXPECT_FALSE(QFileInfo::exists(path));
      continue;
    }
    EXPECT_EQ(PeerListing(c.type, path), c.listed);
    if (c.outcome == AddOutcome::Emptied) {
      EXPECT_EQ(Bytes(path), before) << "the old archive stays as it was";
    }
    // The Hidden filter is needed because a plain file listing leaves out names that begin with a
    // dot, which are just the ones looked for here.
    for (const QString& left : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
      EXPECT_FALSE(left.startsWith('.')) << "no temporary stays: " << left.toStdString();
  }
}

// The volumes question belongs to the ZIP side, which alone makes volumes; No there is one ordinary
// archive of the files.
TEST_F(ArchiveJobsTest, NoToVolumesMakesOneArchiveAndOnlyAZipAddAsks) {
  // The engine is there for the TAR case; the fixture's own dispatcher has none.
  CArchiveEngine engine;
  CArchiveDispatcher withEngine{nullptr, nullptr, &Quiet, &engine};
  options.UseMVolSettings = 1;
  options.MVolUserCustomSize = "65536";
  options.ForceDosNames = 0;
  const struct {
    std::int32_t type;
    const char* name;
    Log asked;
  } cases[] = {
      {ArchiveType::ZIP, "one.zip", {"box SessionMultiVolumes", "begin", "end"}},
      {ArchiveType::TAR, "one.tar", {"begin", "end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakeHost();
    // The TAR case is given the same No but must not use it: its log holds only the bracket,
    // although the volumes setting is on for both types.
    host.answers = {Answer::No};
    AddChoiceRequest add = AddOf(folder.filePath(c.name));
    add.type = c.type;
    EXPECT_EQ(CAddJob({host, withEngine, &options}).AddChosenFiles(add), AddOutcome::Ran);
    const auto end = std::find(host.log.begin(), host.log.end(), "end");
    EXPECT_EQ(Log(host.log.begin(), end == host.log.end() ? end : end + 1), c.asked);
    EXPECT_EQ(PeerListing(c.type, add.path), "a.txt\n");
  }
  // Checked after both cases and over the whole folder, because volume files could have other
  // names than the archive asked for. QDir sorts by name, which gives the order of the expected
  // list.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{"a.txt", "one.tar", "one.zip"}))
      << "one file each, no volumes";
}

TEST_F(ArchiveJobsTest, AnAddThatStoresNothingSaysSoAndANewArchiveHoldsWhatWasChosen) {
  AddArchiveWindowTexts();
  options.AddFilesValueMode = 1;
  AddChoiceRequest add = AddOf(folder.filePath("held.zip"));
  add.fileSpec = folder.filePath("a.txt");
  ASSERT_EQ(CAddJob(Services()).AddChosenFiles(add), AddOutcome::Ran);
  // The archive's bytes as the first add wrote them. A freshen or update that finds nothing newer
  // must leave exactly these, and the assertion below keeps an unreadable file from passing as
  // equal.
  const QByteArray held = [&] {
    QFile file(add.path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  ASSERT_FALSE(held.isEmpty());
  const QString nothing = QStringLiteral("Nothing was added: no selected file is newer than its member");
  // The file on disk is the one held.zip was just made from, so it is never newer than its member.
  // Whether something is stored then depends on the action and on whether the target archive
  // exists yet.
  const struct {
    const char* name;
    int action;
    bool fresh;  // the window of a new archive, with no file yet, else the archive that already holds a.txt
    AddOutcome outcome;
    QString status;
    const char* target = nullptr;  // another archive than the window's, not there
  } cases[] = {
      // A new archive has no member to compare with: it holds what was chosen.
      {"freshen into a new archive", ZipFunction::Freshen, true, AddOutcome::Ran,
       QStringLiteral("No errors reported! All Selected Files Successfully Added to ZIP 'new.zip'!")},
      {"freshen with nothing newer", ZipFunction::Freshen, false, AddOutcome::Ran, nothing},
      // Nor has an archive the add makes under another name.
      {"freshen into another archive, not there", ZipFunction::Freshen, false, AddOutcome::Ran,
       QStringLiteral("No errors reported! All Selected Files Successfully Added to ZIP 'other.zip'!"), "other.zip"},
      {"update with nothing newer", ZipFunction::Update, false, AddOutcome::Ran, nothing},
      {"add stores it again", ZipFunction::Add, false, AddOutcome::Ran,
       QStringLiteral("No errors reported! All Selected Files Successfully Added to ZIP 'held.zip'!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakeHost();
    options.AddFilesActionValueMode = c.action;
    add.path = c.fresh ? folder.filePath("new.zip") : folder.filePath("held.zip");
    // The window's archive is set before the target changes add.path. In the other.zip case the
    // request therefore names one archive and the window another, and the members of held.zip must
    // not be used to decide what is newer.
    add.archive = {add.path, ArchiveType::ZIP, false, false, c.fresh};
    if (c.target) add.path = folder.filePath(c.target);
    EXPECT_EQ(CAddJob(Services()).AddChosenFiles(add), c.outcome);
    // Nothing to store is no error, but the person is told in a box.
    const std::vector<std::string> boxes =
        c.status == nothing ? std::vector<std::string>{"NothingWasAdded"} : std::vector<std::string>{};
    std::vector<std::string> shown;
    for (const BoxQuestion& box : host.boxes) shown.push_back(box.valueName);
    EXPECT_EQ(shown, boxes);
    ASSERT_FALSE(host.statuses.empty());
    EXPECT_EQ(host.statuses.back(), c.status);
    EXPECT_TRUE(QFileInfo::exists(add.path));
    // The plain add stores the file again and may change the archive's bytes, so it is left out of
    // this comparison. It is also the last case, so the ones before it still meet the archive as
    // it was first written.
    if (!c.fresh && !c.target && c.action != ZipFunction::Add) {
      QFile file(add.path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), held);
    }
  }
}

// The notes of the operation as the progress window keeps them.
archive_commands::MemberFailures g_noted;
// Collects the reports in a global, which the tests empty before a run and lend to the host as
// host.noted. Returning 0 lets the operation go on, so the adds run through this callback complete
// and can be judged by what they left out.
std::int32_t Noting(std::uint32_t code, const char* text, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                    std::string*, std::string*, std::int32_t* answer) {
  if (answer) *answer = 0;
  archive_commands::NoteMemberFailure(g_noted, code, text);
  return 0;
}

// The file whose time the start of the writing moves: the walk found it as it was, so the writer finds
// it changed once it has read it.
std::string g_changing;
// Does its work once: the first overall status report with a path set moves the file's time, then
// clears the path. Later reports change nothing, and the test can tell from the empty string that
// the moment came.
std::int32_t ChangingAtStart(std::uint32_t code, const char* text, std::int32_t value, void* record, void* context,
                             std::int32_t first, std::int32_t second, std::string* firstOutput,
                             std::string* secondOutput, std::int32_t* answer) {
  if (code == OperationCode::OverallStatus && !g_changing.empty()) {
    // The access and the modification time are both set to one billion seconds after the epoch.
    // That is far from the time SetUp gave the file, so the change cannot be lost in the coarse
    // time stamps of a file system or an archive.
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, g_changing.c_str(), past, 0);
    g_changing.clear();
  }
  // The report is still passed on, so the notes are kept as in the other tests and the add goes on
  // after the change.
  return Noting(code, text, value, record, context, first, second, firstOutput, secondOutput, answer);
}

// A file that changed while it was zipped is stored as read: the box and the status line say which
// and that nothing was deleted, with OK alone, rather than the kit's word on rights.
TEST_F(ArchiveJobsTest, AFileThatChangedWhileZippedIsNamedInAWarningWithOkAlone) {
  AddArchiveWindowTexts();
  CArchiveDispatcher changing{nullptr, nullptr, &ChangingAtStart, nullptr};
  // The notes are global and would otherwise still hold what an earlier test collected.
  g_noted = {};
  host.noted = &g_noted;
  g_changing = folder.filePath("a.txt").toStdString();
  AddChoiceRequest add = AddOf(folder.filePath("out.zip"));
  EXPECT_EQ(CAddJob({host, changing, &options}).AddChosenFiles(add), AddOutcome::Ran);
  EXPECT_TRUE(g_changing.empty()) << "the writing never started";
  const QString said = "'" + folder.filePath("a.txt") +
                       "' changed while it was being zipped: it is stored as it was read, and nothing was deleted.";
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_STREQ(host.boxes[0].valueName, "ChangedWhileZipped");
  EXPECT_EQ(host.boxes[0].buttons, BoxButtons::Ok);
  // Compared as standard strings so that a mismatch is printed as readable text.
  EXPECT_EQ(host.boxes[0].argument.toStdString(), said.toStdString());
  ASSERT_FALSE(host.statuses.empty());
  EXPECT_EQ(host.statuses.back().toStdString(), said.toStdString());
  EXPECT_EQ(PeerListing(ArchiveType::ZIP, add.path), "a.txt\n");
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("a.txt")));
}

// Every format names what it left out in the same words, on the status line and in a box with OK
// alone, and says its own type: a linked folder and a link to nothing where the format keeps no links
// (a TAR stores them as links), a named pipe in all.
TEST_F(ArchiveJobsTest, AnAddNamesWhatItLeftOutAndItsOwnTypeInEveryFormat) {
  AddArchiveWindowTexts();
  CArchiveEngine engine;
  CArchiveDispatcher noting{nullptr, nullptr, &Noting, &engine};
  // The tree holds one ordinary file in a subfolder, so each archive has something to store in
  // both passes. The linked folder lies outside the tree, so far.txt could come in only through
  // the link.
  const QString tree = folder.filePath("tree");
  ASSERT_TRUE(QDir(folder.path()).mkpath("tree/docs"));
  ASSERT_TRUE(QDir(folder.path()).mkpath("elsewhere"));
  QFile(tree + "/docs/kept.txt").open(QIODevice::WriteOnly);
  QFile(folder.filePath("elsewhere/far.txt")).open(QIODevice::WriteOnly);
  const QString dangling = "Skipping '" + tree + "/dangling': it is a link to nothing, so nothing of it is added";
  const QString linked = "Skipping '" + tree + "/linked': it is a link to a folder, so what it holds is not added";
  const QString pipe = "Skipping '" + tree + "/pipe': a named pipe is not archived";
  // The left-out lines are in the order in which the texts must appear, since they are joined and
  // compared as one string. TAR expects only the pipe, which is why its text differs in the first
  // pass.
  const struct {
    std::int32_t type;
    const char* archive;
    const char* typeName;
    QStringList leftOut;
  } formats[] = {
      {ArchiveType::ZIP, "out.zip", "ZIP", {dangling, linked, pipe}},
      {ArchiveType::TAR, "out.tar", "TAR", {pipe}},
      {ArchiveType::LZH, "out.lzh", "LZH", {dangling, linked, pipe}},
  };
  options.AddFilesValueMode = 1;
  options.ZipRecursive = 1;
  // The first pass has the two links and the pipe in place, the second runs after they are
  // removed. The same tree and settings must then give the plain success line and no box.
  for (const bool leavesOut : {true, false}) {
    if (leavesOut) {
      // QFile::link takes the target first and the name of the link second.
      ASSERT_TRUE(QFile::link(folder.filePath("elsewhere"), tree + "/linked"));
      ASSERT_TRUE(QFile::link(folder.filePath("nowhere"), tree + "/dangling"));
      ASSERT_EQ(mkfifo((tree + "/pipe").toUtf8().constData(), 0600), 0);
    } else {
      // Removes the links themselves; the folder that one of them points to stays.
      for (const char* name : {"/linked", "/dangling", "/pipe"}) QFile::remove(tree + name);
    }
    for (const auto& f : formats) {
      SCOPED_TRACE(std::string(f.archive) + (leavesOut ? ", leaving out" : ", all stored"));
      // Emptied for each format, or the items left out of the ZIP would be reported again for the
      // TAR.
      g_noted = {};
      host = FakeHost();
      host.noted = &g_noted;
      AddChoiceRequest add = AddOf(folder.filePath(f.archive));
      add.type = f.type;
      add.fileSpec = tree + "/*.*";
      // AddOf put a.txt into the include list. It is cleared so that the wildcard over the tree is
      // all that is chosen.
      add.includeList.clear();
      EXPECT_EQ(CAddJob({host, noting, &options}).AddChosenFiles(add), AddOutcome::Ran);
      ASSERT_FALSE(host.statuses.empty());
      const QString head = QStringLiteral("Added to %1 '%2', but not everything selected is in it:")
                               .arg(QLatin1String(f.typeName), QLatin1String(f.archive));
      std::vector<std::string> boxes;
      for (const BoxQuestion& box : host.boxes) {
        boxes.push_back(box.valueName);
        EXPECT_EQ(box.buttons, BoxButtons::Ok);
        // The box puts each item on a line of its own, while the status line below has the same
        // parts on one line: a space after the head and "; " between items. For the TAR with its
        // single item the two differ only in the character after the colon.
        EXPECT_EQ(box.argument.toStdString(), (head + u'\n' + f.leftOut.join(u'\n')).toStdString());
      }
      if (leavesOut) {
        EXPECT_EQ(host.statuses.back().toStdString(),
                  (head + u' ' + f.leftOut.join(QStringLiteral("; "))).toStdString());
        EXPECT_EQ(boxes, std::vector<std::string>{"AddLeftOutItems"});
      } else {
        EXPECT_EQ(host.statuses.back().toStdString(),
                  QStringLiteral("No errors reported! All Selected Files Successfully Added to %1 '%2'!")
                      .arg(QLatin1String(f.typeName), QLatin1String(f.archive))
                      .toStdString());
        EXPECT_TRUE(boxes.empty());
      }
      // The second pass uses the same names, and an archive left here would turn its adds into
      // updates.
      QFile::remove(add.path);
    }
  }
}

// In the second case the log shows the job's one-question rule at work. The password is asked for,
// refused, asked for again and given; the extraction then fails because the archive is not there,
// and no further password question follows, since one was already answered in this job.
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
    // A password left from the case before would make AskPasswordIfEncrypted go on without a
    // question, and the expected log would never come about.
    options.SetSessionPassword({});
    ExtractRequest request;
    // The third field, hasEncryptedMembers, is what brings up the question. The file does not
    // exist, so the question comes from the window's listing and not from reading the archive.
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
      // The value an ExtractResult starts with: giving up ended the job before any extraction ran.
      EXPECT_EQ(extracted.result, -1);
    }
    // The opened folder would be a started program. Neither a refused nor a failed extraction may
    // open one.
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
  // The log of a passing case reads as three brackets: the run that fails on the kept password,
  // the question, and the run repeated with the new one. When the question is cancelled there is
  // no third bracket, and the box reports the failure of the first run.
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
    // A password that is there but wrong for this archive. Being non-empty it gets past
    // AskPasswordIfEncrypted without a question, which leaves the job's one question for
    // AskAnotherPassword after the failure.
    options.SetSessionPassword("pw256");
    // Neither level of this path exists yet. The counter also runs for the test cases, so the
    // extractions go to new2/out and new3/out, and the check below on the parent folder sees
    // whether both levels were cleared away.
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
    // A pass keeps the password that opened the archive for the session; a failure leaves none, so
    // that the wrong one is not tried on the next archive.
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
  // The folder inside is empty on purpose: a clean-up that removed every empty folder, and not
  // just those the extraction made, would take it.
  ASSERT_TRUE(QDir(folder.path()).mkpath("there/empty"));
  host.answers = {Answer::No};
  options.SetSessionPassword("wrong");
  ExtractRequest request;
  request.archive = {zip, ArchiveType::ZIP, true, false};
  request.fast = true;
  request.fastDestination = folder.filePath("there");
  // Ends in a failure because the kept password is wrong and the scripted No refuses the question
  // for another.
  EXPECT_NE(CExtractJob(Services()).Run(request).result, 0);
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("there/empty")));
}

TEST_F(ArchiveJobsTest, ExtractWithoutADestinationSaysSoAndACancelledDialogStopsQuietly) {
  ExtractRequest request;
  request.archive = {folder.filePath("not-there.zip"), ArchiveType::ZIP, false, false};
  // Turns the dialog on for an extraction that is not fast. With no encrypted members in the
  // target, the dialog is the first thing the job can ask.
  options.PromptOnZipCommand = 1;
  host.answers = {Answer::No};
  EXPECT_EQ(CExtractJob(Services()).Run(request).result, -1);
  EXPECT_EQ(host.log, (Log{"extract to"}));

  // The request keeps its empty fastDestination and now skips the dialog, so nothing supplies a
  // destination. Unlike the cancel above, which the user chose, this has to be reported, and OK is
  // the only button since there is nothing to decide.
  host = FakeHost();
  request.fast = true;  // everything, to a destination that is not there
  EXPECT_EQ(CExtractJob(Services()).Run(request).result, -1);
  ASSERT_EQ(host.log, (Log{"box ExtractionError"}));
  EXPECT_EQ(host.boxes[0].buttons, BoxButtons::Ok);
}

TEST_F(ArchiveJobsTest, RefusedDeleteAndSelfExtractorTouchNothing) {
  const ArchiveTarget archive{folder.filePath("a.zip"), ArchiveType::ZIP, false, true};
  CArchiveBrowser browser;
  host.answers = {Answer::Yes, Answer::No};
  // The browser is empty, so row 0 names no member. Both questions are asked even so, which means
  // that this run alone cannot tell what stopped the delete.
  EXPECT_EQ(CDeleteJob(Services()).Run({archive, &browser, {0}}), DeleteOutcome::NotRun);
  EXPECT_EQ(host.log, (Log{"box AreYouToDeleteZipFiles", "partial rewrite"}));

  // With a member chosen nothing else stops the delete, so the refused rewrite must.
  ArchiveItemRecord member;
  member.SetName("a.txt");
  browser.SetMembers({member});
  ASSERT_TRUE(browser.BuildFolderEntries({}));
  // Makes sure that row 0 is the member itself, so that the second run has something real to
  // delete and only the refused rewrite can hold it back.
  ASSERT_EQ(browser.Entries().size(), 1u);
  host = FakeHost();
  host.answers = {Answer::Yes, Answer::No};
  EXPECT_EQ(CDeleteJob(Services()).Run({archive, &browser, {0}}), DeleteOutcome::NotRun);
  EXPECT_EQ(host.log, (Log{"box AreYouToDeleteZipFiles", "partial rewrite"}));

  host = FakeHost();
  host.answers = {Answer::No};
  // A target with an empty path stands for a window without an archive. The job offers to open one
  // first, and the No ends it after that single box.
  CSfxJob(Services()).Run({ArchiveTarget{}, folder.path()});
  EXPECT_EQ(host.log, (Log{"box MustOpenZIPFirst"}));
}

// The builder refuses an AES archive in its own box, which says why: the job adds no second one.
TEST_F(ArchiveJobsTest, ASelfExtractorRefusedByTheBuilderShowsOneBox) {
  const QString zip = folder.filePath("aes.zip");
  ASSERT_EQ(parvel_test::RunTool({"7zz", "a", "-tzip", "-mem=AES256", "-psecret", zip.toStdString(), "a.txt"}, nullptr,
                                 folder.path().toStdString()),
            0);
  // The stub for skin 0 is put where the builder looks below the given folder. With it in place, a
  // missing stub cannot be what stops the builder; the few bytes in it are enough because the
  // archive is refused.
  const QString stub = QString::fromStdString(SfxStubPath(folder.path().toStdString(), SfxSkinTag(0).toStdString()));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(stub).path()));
  QFile file(stub);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("stub");
  file.close();
  // The output path the host gives as the dialog's answer; the test checks at the end that no file
  // was written there.
  host.sfxOutput = folder.filePath("aes.bin");
  CSfxJob(Services()).Run({{zip, ArchiveType::ZIP, true, false}, folder.path()});
  // The step code in the log shows that the builder was reached and refused the archive itself.
  // Without this check, a job that ended earlier for another reason would also show no box and
  // pass.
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
  // The recorded time and size are both 1, while the copy written below has 8 bytes, so the copy
  // counts as changed since its check-out.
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
  // The window's archive is another file and has no encrypted members, so the question can only
  // come from the queue entry, whose attributes carry the encrypted bit.
  const CheckInRequest request{{folder.filePath("window.zip"), ArchiveType::ZIP, false, false}, &queue, &members};
  host.answers = {Answer::No};
  EXPECT_EQ(CCheckInJob(Services()).CheckInFile(request, 0), 1);
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "password"), host.log.end());
}

}  // namespace

namespace {

// The paths of the regular files below a folder, relative to it. Folders are not reported, so an
// empty folder left behind goes unnoticed here.
std::set<std::string> FilesBelow(const QString& folder) {
  std::set<std::string> names;
  const std::filesystem::path root = folder.toStdString();
  // A folder that was never made counts as empty; the recursive iterator would throw on it.
  if (!std::filesystem::exists(root)) return names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file()) names.insert(std::filesystem::relative(entry.path(), root).string());
  return names;
}

// The row of a member in the folder shown, which is what MemberChoice takes. It is not the index
// into the member list; that is the entry's index field. The up row is skipped because it names no
// member, and -1 means that no row has the name.
int PositionOf(const CArchiveBrowser& browser, const char* name) {
  for (std::size_t i = 0; i < browser.Entries().size(); ++i)
    if (!browser.Entries()[i].up && browser.Entries()[i].name == QString::fromUtf8(name)) return static_cast<int>(i);
  return -1;
}

// One member a person selects, whatever its name holds, is the one member each operation takes, on the
// ZIP kit's side and on the engine's alike. The decoys are what a cut name or a wildcard would take.
TEST_F(ArchiveJobsTest, ASelectedMemberIsTakenAloneWhateverItsNameHolds) {
  PARVEL_REQUIRE_TOOL("zip");
  PARVEL_REQUIRE_TOOL("tar");
  const std::vector<std::string> hostile = {"say \"hi there\".txt", "a b.txt",      "q\"uote.txt",
                                            "comma, name.txt",      "star*.txt",    "what?.txt",
                                            "\"lead.txt",           "new\nline.txt"};
  // What each way of misreading a name would take: "a b.txt" cut at the space gives "a", the comma
  // name split gives "comma" and "name.txt", star*.txt read as a wildcard also takes starX.txt, a
  // dropped quote turns "lead.txt with its leading quote into lead.txt, and the name with a line
  // break falls into "new" and "line.txt".
  const std::vector<std::string> decoys = {"say",       "a",        "comma", "name.txt", "starX.txt",
                                           "whatX.txt", "lead.txt", "new",   "line.txt"};
  std::vector<std::string> all = hostile;
  all.insert(all.end(), decoys.begin(), decoys.end());
  const std::string source = folder.filePath("source").toStdString();
  for (const std::string& name : all) parvel_test::WriteFile(source + "/" + name, "the member " + name);
  std::vector<std::string> zipArgs = {"zip", "-q", folder.filePath("stored.zip").toStdString()};
  std::vector<std::string> tarArgs = {"tar", "-cf", folder.filePath("stored.tar").toStdString()};
  zipArgs.insert(zipArgs.end(), all.begin(), all.end());
  tarArgs.insert(tarArgs.end(), all.begin(), all.end());
  ASSERT_EQ(parvel_test::RunTool(zipArgs, nullptr, source), 0);
  ASSERT_EQ(parvel_test::RunTool(tarArgs, nullptr, source), 0);
  // Without this the view would first put its prompt to the host.
  options.PromptOnViewCommand = 0;

  CArchiveEngine engine;
  for (const char* extension : {"zip", "tar"}) {
    for (const std::string& name : hostile) {
      SCOPED_TRACE(std::string(extension) + ": " + name);
      const QString path = folder.filePath(QStringLiteral("a.") + extension);
      // Each name starts from a fresh copy of the stored archive, since the check-in and the
      // delete at the end of the round change it.
      QFile::remove(path);
      ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("stored.") + extension), path));
      COpenArchive archive(nullptr, &Quiet, &engine);
      archive.SetPath(path);
      host = FakeHost();
      const JobServices services{host, archive.Dispatcher(), &options};
      ASSERT_EQ(CListJob(services).Run(archive, {}).result, 0);
      CArchiveBrowser& browser = archive.Browser();
      // All 17 names have to be in the listing, 8 hostile ones and 9 decoys. If the tool had
      // dropped or merged one, the checks below could pass without testing anything.
      ASSERT_EQ(browser.Members().size(), all.size());
      ASSERT_TRUE(browser.BuildFolderEntries({}));
      const int position = PositionOf(browser, name.c_str());
      ASSERT_GE(position, 0);
      const std::set<std::string> alone{name};

      ExtractRequest extract;
      extract.archive = archive.Target();
      extract.members = {&browser, {position}, MemberSource::SelectedRows};
      extract.fast = true;
      extract.fastDestination = folder.filePath("out/");
      // The folder still holds the member extracted for the name before this one.
      QDir(folder.filePath("out")).removeRecursively();
      EXPECT_EQ(CExtractJob(services).Run(extract).result, 0);
      EXPECT_EQ(FilesBelow(folder.filePath("out")), alone) << "extract selected";

      ViewRequest view;
      view.archive = archive.Target();
      view.members = {&browser, {position}, MemberSource::SelectedRows};
      launcher.started.clear();
      const ViewResult viewed = CViewJob(services).Run(view);
      EXPECT_EQ(FilesBelow(viewed.viewFolder), alone) << "view";
      ASSERT_EQ(launcher.started.size(), 1u);
      // The last argument of the started command is the extracted file's full path as a single
      // argument, whatever blanks or quotes the name has.
      EXPECT_EQ(launcher.started[0].back(),
                QDir(viewed.viewFolder).filePath(QString::fromStdString(name)).toStdString());

      // Check out, edit, check in: the working copy goes back under the member's name, and nothing else.
      CCheckOutQueue& queue = archive.CheckOutQueue();
      queue.SetWorkingFolder(folder.filePath("work"));
      CheckOutEntry queued;
      queued.memberName = QString::fromStdString(name);
      queued.archivePath = path;
      ASSERT_TRUE(queue.Add(queued));
      // The mark is set on the member record, so the row has to be turned into a member index
      // first.
      browser.MutableMembers()[browser.Entries()[position].index].checkOutMark = 1;
      ExtractRequest checkOut = extract;
      // No rows are given: with this source the marks alone say what is taken. An extraction that
      // ignored them and took an empty list of rows as everything would bring out all 17 members.
      checkOut.members = {&browser, {}, MemberSource::MarkedForCheckOut};
      checkOut.fastDestination = queue.FolderOf(path) + u'/';
      EXPECT_EQ(CExtractJob(services).Run(checkOut).result, 0);
      EXPECT_EQ(FilesBelow(queue.FolderOf(path)), alone) << "check-out";
      // Has to come after the extraction and before the edit, because it notes the state of the
      // copies that a later change is measured against.
      queue.RecordCopies(path, options.SessionPassword());
      parvel_test::WriteFile(CCheckOutQueue::WorkingCopy(queue.FolderOf(path), queued.memberName).toStdString(),
                             "edited " + name);
      // Position 0 is this round's entry, as the queue belongs to the archive object made anew for
      // each name.
      EXPECT_EQ(CCheckInJob(services).CheckInFile({archive.Target(), &queue, &browser.MutableMembers()}, 0), 0)
          << "check-in";

      const auto relist = [&] {
        archive.ForgetMembers();  // as the window does before it lists again
        return CListJob(services).Run(archive, {}).result;
      };
      ASSERT_EQ(relist(), 0);
      EXPECT_EQ(archive.Browser().Members().size(), all.size()) << "the check-in added no other file";
      ASSERT_TRUE(archive.Browser().BuildFolderEntries({}));
      // The row is looked up again because the check-in wrote the archive anew, and a member may
      // now stand in another place than before.
      const int again = PositionOf(archive.Browser(), name.c_str());
      ASSERT_GE(again, 0);
      EXPECT_EQ(CDeleteJob(services).Run({archive.Target(), &archive.Browser(), {again}}), DeleteOutcome::Deleted);
      ASSERT_EQ(relist(), 0);
      std::set<std::string> left;
      for (const ArchiveItemRecord& member : archive.Browser().Members())
        left.insert(RecordText(member.Name()).toStdString());
      // Comparing the whole set of names catches both a decoy that was deleted along with the
      // member and a member that is still there.
      std::set<std::string> expected(all.begin(), all.end());
      expected.erase(name);
      EXPECT_EQ(left, expected) << "delete";
    }
  }
}

// A member checked out of an encrypted archive goes back under the password it came out with, whatever the
// session holds by then (here another archive's). An entry that kept none asks, and an answer that does not
// open the member is said and asked again; giving up leaves the archive and the working copy as they were.
TEST_F(ArchiveJobsTest, ACheckInEncryptsWithThePasswordOfTheCheckOut) {
  PARVEL_REQUIRE_TOOL("zip");
  PARVEL_REQUIRE_TOOL("unzip");
  AddArchiveWindowTexts();
  const QString refused = QStringLiteral(
      "That password does not open 'numbers.txt' in its archive; type the password it was checked out with.");
  // The entry that kept its password asks nothing. The other two show the loop of question and
  // refusal: a wrong answer brings one refusal line and a second question, which the right
  // password ends with 0 and a No ends with 1.
  const struct {
    const char* what;
    bool kept;  // the entry holds the check-out's password (none after a restart)
    std::deque<Answer> answers;
    std::deque<std::string> typed;
    Log asked;
    int refusals;
    int result;
  } cases[] = {
      {"kept", true, {}, {}, {}, 0, 0},
      {"asked, a wrong one first", false, {}, {"other2", "classic1"}, {"password", "password"}, 1, 0},
      {"asked, given up", false, {Answer::Yes, Answer::No}, {"wrong"}, {"password", "password"}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = folder.filePath("classic.zip");
    QFile::remove(path);
    parvel_test::WriteFile(folder.filePath("numbers.txt").toStdString(), "one two three\n");
    ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "-P", "classic1", path.toStdString(), "numbers.txt"}, nullptr,
                                   folder.path().toStdString()),
              0);
    COpenArchive archive(nullptr, &Quiet, nullptr);
    archive.SetPath(path);
    host = FakeHost();
    const JobServices services{host, archive.Dispatcher(), &options};
    ASSERT_EQ(CListJob(services).Run(archive, {}).result, 0);
    CArchiveBrowser& browser = archive.Browser();
    ASSERT_TRUE(browser.BuildFolderEntries({}));
    const int position = PositionOf(browser, "numbers.txt");
    ASSERT_GE(position, 0);
    ArchiveItemRecord& member = browser.MutableMembers()[browser.Entries()[position].index];
    // Confirms that the tool really encrypted the member; otherwise no case would have a reason to
    // ask for a password.
    ASSERT_TRUE(member.attributes & kItemEncryptedBit);

    CCheckOutQueue& queue = archive.CheckOutQueue();
    queue.SetWorkingFolder(folder.filePath("work"));
    CheckOutEntry queued;
    queued.memberName = QStringLiteral("numbers.txt");
    queued.archivePath = path;
    // The entry takes over the member's encryption data at the check-out, so the check-in can tell
    // from the queue that the member has to be encrypted again.
    queued.attributes = member.attributes;
    queued.encryptionClass = member.encryptionClass;
    ASSERT_TRUE(queue.Add(queued));
    member.checkOutMark = 1;
    options.SetSessionPassword("classic1");
    ExtractRequest checkOut;
    checkOut.archive = archive.Target();
    checkOut.members = {&browser, {}, MemberSource::MarkedForCheckOut};
    checkOut.fast = true;
    checkOut.fastDestination = queue.FolderOf(path);
    ASSERT_EQ(CExtractJob(services).Run(checkOut).result, 0);
    // An empty password here is an entry that kept none. The check-in must then ask and may not
    // fall back on the session's password.
    queue.RecordCopies(path, c.kept ? options.SessionPassword() : std::string());

    options.SetSessionPassword("other2");  // given to Test another archive
    const QString copy = CCheckOutQueue::WorkingCopy(queue.FolderOf(path), queued.memberName);
    parvel_test::WriteFile(copy.toStdString(), "one two three four\n");
    const std::string before = parvel_test::ReadFile(path.toStdString());
    // Drops what the listing and the check-out logged, so that the questions and refusals counted
    // below are those of the check-in alone.
    host = FakeHost();
    host.answers = c.answers;
    host.passwords = c.typed;
    EXPECT_EQ(CCheckInJob(services).CheckInFile({archive.Target(), &queue, &browser.MutableMembers()}, 0), c.result);
    // Only the password questions are compared. The brackets around them are left out, as this
    // test is about how often the user is asked.
    Log asked;
    for (const std::string& entry : host.log)
      if (entry == "password") asked.push_back(entry);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(std::count(host.statuses.begin(), host.statuses.end(), refused), c.refusals);
    EXPECT_EQ(options.SessionPassword(), "other2") << "the session's password is left to the session";

    std::string out;
    // Holds in all three cases: after a check-in the new member opens with the password of the
    // check-out, and after giving up the old one still does.
    EXPECT_EQ(parvel_test::RunTool({"unzip", "-t", "-P", "classic1", path.toStdString()}, &out), 0) << out;
    ASSERT_EQ(parvel_test::RunTool({"unzip", "-p", "-P", "classic1", path.toStdString(), "numbers.txt"}, &out), 0);
    if (c.result == 0) {
      EXPECT_EQ(out, "one two three four\n");
      EXPECT_FALSE(QFileInfo::exists(copy)) << "the copy goes once the archive holds its bytes";
      // The session's password must not open the archive, which would be the sign that the member
      // was encrypted with the wrong one.
      EXPECT_NE(parvel_test::RunTool({"unzip", "-t", "-P", "other2", path.toStdString()}, &out), 0);
    } else {
      EXPECT_EQ(parvel_test::ReadFile(path.toStdString()), before);
      EXPECT_EQ(parvel_test::ReadFile(copy.toStdString()), "one two three four\n");
    }
  }
}

// The up row alone names no member: "Extract selected items here" then extracts nothing, as a choice of
// nothing is not a choice of everything.
TEST_F(ArchiveJobsTest, RowsThatNameNoMemberExtractNothing) {
  ASSERT_TRUE(QDir(folder.path()).mkpath("d"));
  ASSERT_TRUE(QFile::copy(folder.filePath("a.txt"), folder.filePath("d/x.txt")));
  const QString zip = folder.filePath("up.zip");
  ASSERT_EQ(
      parvel_test::RunTool({"zip", "-q", zip.toStdString(), "a.txt", "d/x.txt"}, nullptr, folder.path().toStdString()),
      0);
  COpenArchive archive(nullptr, &Quiet, nullptr);
  archive.SetPath(zip);
  ASSERT_EQ(CListJob(Services()).Run(archive, {}).result, 0);
  // The folder shown is named with a backslash at its end, though the archive was made with
  // forward slashes. Inside a folder the first row is the one that leads up, which the next line
  // makes sure of.
  ASSERT_TRUE(archive.Browser().BuildFolderEntries("d\\"));
  ASSERT_TRUE(archive.Browser().Entries().front().up);
  ExtractRequest request;
  request.archive = archive.Target();
  request.members = {&archive.Browser(), {0}, MemberSource::SelectedRows};
  request.fast = true;
  request.fastDestination = folder.filePath("out/");
  // The row list is not empty but names no member, and -1 says that no extraction was started; the
  // missing folder below confirms it.
  EXPECT_EQ(CExtractJob(Services()).Run(request).result, -1);
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("out")));
  request.members.positions.clear();  // nothing chosen: every member
  // The window still shows folder d, yet a.txt from outside it comes out as well: with no rows
  // given, the extraction covers the whole archive and not just the folder shown.
  EXPECT_EQ(CExtractJob(Services()).Run(request).result, 0);
  EXPECT_EQ(FilesBelow(folder.filePath("out")), (std::set<std::string>{"a.txt", "d/x.txt"}));
}

}  // namespace
